// Parsing: the text goes through the SAX interface of nlohmann-json, which parses without
// recursion, straight into json::Value (no intermediate tree). Nesting is capped here so that
// neither building nor later walking of a hostile document can exhaust the stack.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Document.h"

namespace json {
namespace {

class Builder {
 public:
  Builder() = default;
  explicit Builder(const std::vector<std::string_view>* skipped) : skipped_(skipped) {}
  Value TakeRoot() { return std::move(root_); }
  bool depthExceeded() const { return depthExceeded_; }
  std::size_t errorOffset() const { return errorOffset_; }
  const std::string& reason() const { return reason_; }

  bool null() { return Add(Value()); }
  bool boolean(bool b) { return Add(Value(b)); }
  bool number_integer(std::int64_t i) { return Add(Value(i)); }
  bool number_unsigned(std::uint64_t u) {
    if (u <= static_cast<std::uint64_t>(INT64_MAX)) return Add(Value(static_cast<std::int64_t>(u)));
    return Add(Value(static_cast<double>(u)));
  }
  bool number_float(double d, const std::string&) { return Add(Value(d)); }
  bool string(std::string& s) { return Add(Value(std::move(s))); }
  bool binary(nlohmann::json::binary_t&) { return false; }  // never produced by JSON text
  bool start_object(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    if (skipping_ > 1) return true;  // a key inside a skipped member's value
    if (skipping_ == 0 && skipped_ && stack_.size() == 1 && stack_.back().isObject &&
        std::find(skipped_->begin(), skipped_->end(), k) != skipped_->end())
      skipping_ = 1;  // the member's value is read but not kept
    stack_.back().key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // The position counts the bytes read including the offending one.
    errorOffset_ = position > 0 ? position - 1 : 0;
    reason_ = CleanReason(e.what());
    return false;
  }

 private:
  struct Frame {
    bool isObject = false;
    Value::Array items;
    Value::Object members;
    std::string key;
  };

  // The library's text starts with its own tag and position; keep only what went wrong.
  static std::string CleanReason(std::string_view what) {
    if (auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
    if (what.rfind("parse error", 0) == 0) {
      if (auto colon = what.find(": "); colon != std::string_view::npos) {
        what.remove_prefix(colon + 2);
      }
    }
    return std::string(what);
  }

  bool Open(bool isObject) {
    if (stack_.size() + (skipping_ > 0 ? skipping_ - 1 : 0) >= static_cast<std::size_t>(kMaxDepth)) {
      depthExceeded_ = true;
      return false;
    }
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    stack_.emplace_back();
    stack_.back().isObject = isObject;
    return true;
  }

  bool Close() {
    if (skipping_ > 1 && --skipping_ > 1) return true;
    if (skipping_ == 1) return Add(Value());
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    return Add(frame.isObject ? Value(std::move(frame.members)) : Value(std::move(frame.items)));
  }

  bool Add(Value v) {
    if (skipping_ > 1) return true;
    if (skipping_ == 1) {
      skipping_ = 0;
      v = Value();
    }
    if (stack_.empty()) {
      root_ = std::move(v);
    } else if (Frame& top = stack_.back(); top.isObject) {
      top.members.push_back(Member{std::move(top.key), std::move(v)});
    } else {
      top.items.push_back(std::move(v));
    }
    return true;
  }

  std::vector<Frame> stack_;
  const std::vector<std::string_view>* skipped_ = nullptr;
  // 0: building; 1: the next value is a skipped member's; N > 1: inside it, N - 1 levels deep.
  std::size_t skipping_ = 0;
  Value root_;
  bool depthExceeded_ = false;
  std::size_t errorOffset_ = 0;
  std::string reason_;
};

// Offset of the bracket that opens level kMaxDepth + 1, skipping brackets inside strings.
std::size_t TooDeepOffset(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

std::string Located(std::string_view text, std::size_t offset, std::string_view reason) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) +
         ": " + std::string(reason);
}

}  // namespace

Value Parse(std::string_view text, std::string* error) { return ParseSkipping(text, {}, error); }

Value ParseSkipping(std::string_view text, const std::vector<std::string_view>& skipped, std::string* error) {
  if (error) error->clear();
  Builder builder(&skipped);
  bool ok = false;
  std::string failure;
  try {
    ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    if (!ok && builder.depthExceeded()) {
      failure = Located(text, TooDeepOffset(text),
                        "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    } else if (!ok) {
      failure = Located(text, builder.errorOffset(), builder.reason());
    }
  } catch (const std::exception& e) {
    // Only memory exhaustion is expected here; report it instead of letting it escape.
    ok = false;
    failure = std::string("line 1, column 1: cannot parse: ") + e.what();
  }
  if (!ok) {
    if (error) *error = std::move(failure);
    return Value();
  }
  return builder.TakeRoot();
}

}  // namespace json
