// Parsing: the text goes through the SAX interface of nlohmann-json, which parses without
// recursion, straight into json::Value (no intermediate tree). Nesting is capped here so that
// neither building nor later walking of a hostile document can exhaust the stack.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Document.h"

namespace json {
namespace {

class Builder {
 public:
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
    if (stack_.size() >= static_cast<std::size_t>(kMaxDepth)) {
      depthExceeded_ = true;
      return false;
    }
    stack_.emplace_back();
    stack_.back().isObject = isObject;
    return true;
  }

  bool Close() {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    return Add(frame.isObject ? Value(std::move(frame.members)) : Value(std::move(frame.items)));
  }

  bool Add(Value v) {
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

// Where the value that starts at `at` ends, its brackets and strings matched (nothing else is
// checked); npos when they do not match.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
  std::vector<char> closers;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      if (i >= text.size()) return std::string_view::npos;
      if (closers.empty()) return i + 1;
    } else if (c == '[' || c == '{') {
      closers.push_back(c == '[' ? ']' : '}');
    } else if (closers.empty() && (c == ',' || c == '}' || c == ']')) {
      return i;  // the end of a number or a literal
    } else if (c == ']' || c == '}') {
      if (closers.back() != c) return std::string_view::npos;
      closers.pop_back();
      if (closers.empty()) return i + 1;
    }
  }
  return closers.empty() ? text.size() : std::string_view::npos;
}

std::size_t SkipSpace(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  return i;
}

// The text with the values of the top-level object's members named in `skipped` replaced by
// null; nothing when the text is no object or its members cannot be told apart this way.
std::optional<std::string> WithoutMembers(std::string_view text, const std::vector<std::string_view>& skipped) {
  std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  i = SkipSpace(text, i);
  if (i >= text.size() || text[i] != '{') return std::nullopt;
  std::string out(text.substr(0, ++i));
  for (bool first = true;; first = false) {
    i = SkipSpace(text, i);
    if (first && i < text.size() && text[i] == '}') break;
    const std::size_t keyEnd = i < text.size() && text[i] == '"' ? ValueEnd(text, i) : std::string_view::npos;
    if (keyEnd == std::string_view::npos) return std::nullopt;
    const std::string_view key = text.substr(i + 1, keyEnd - i - 2);
    std::size_t colon = SkipSpace(text, keyEnd);
    if (colon >= text.size() || text[colon] != ':') return std::nullopt;
    const std::size_t value = SkipSpace(text, colon + 1), end = ValueEnd(text, value);
    if (end == std::string_view::npos || end == value) return std::nullopt;
    out.append(text.substr(i, value - i));
    if (std::find(skipped.begin(), skipped.end(), key) != skipped.end()) out += "null";
    else out.append(text.substr(value, end - value));
    i = SkipSpace(text, end);
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '}') break;
    if (text[i] != ',') return std::nullopt;
    out += text[i++];
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace

Value Parse(std::string_view text, std::string* error) {
  if (error) error->clear();
  Builder builder;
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

Value ParseSkipping(std::string_view text, const std::vector<std::string_view>& skipped, std::string* error) {
  // Only the brackets and strings of the skipped values are read, which costs a fraction of
  // parsing them. Text whose members cannot be told apart is parsed whole, for its error.
  if (const auto cut = WithoutMembers(text, skipped)) {
    Value v = Parse(*cut, error);
    if (!v.IsNull()) return v;
  }
  return Parse(text, error);
}

}  // namespace json
