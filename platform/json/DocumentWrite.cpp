/*
 * Turns a json::Value into text by appending to a single string. Write starts a Writer at depth 0,
 * which picks the form by the value's type and calls itself for the elements of arrays and
 * objects, so recursion goes as deep as the value nests. The depth passed along serves only the
 * indentation, and both styles share the same path except for line breaks and the space after a
 * colon.
 */
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/json/Document.h"

namespace json {
namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one (stray or missing
// continuation bytes, overlong forms, surrogates, code points above U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  // Only the second byte has a range that depends on the first: after E0 it starts at A0 to shut
  // out overlong forms, after ED it stops at 9F to shut out surrogates, and after F4 it stops at
  // 8F, the end of Unicode.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = (c == 0xE0 ? 0xA0 : 0x80), hi = (c == 0xED ? 0x9F : 0xBF);
  else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = (c == 0xF0 ? 0x90 : 0x80), hi = (c == 0xF4 ? 0x8F : 0xBF);
  else return 0;
  // The length test comes first so that a sequence cut off by the end of the text is refused
  // before its missing bytes are read.
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return n;
}

void WriteString(std::string_view s, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(s, i);
      if (n == 0) {
        // Only one byte is skipped, so whatever follows is examined afresh. E2 82 followed by a
        // quote gives two replacement characters, and the quote is still escaped.
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(s, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void WriteDouble(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // The shortest text of a double takes at most 24 characters, so the conversion cannot run out of
  // room. No terminator is written, hence the explicit length.
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text;
  // Keep the kind: 3.0 must read back as a floating number, not as the integer 3.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

class Writer {
 public:
  Writer(Style style, std::string& out) : pretty_(style == Style::Pretty), out_(out) {}

  void Write(const Value& v, int depth) {
    switch (v.type()) {
      case Value::Type::Null: out_ += "null"; break;
      case Value::Type::Bool: out_ += v.AsBool() ? "true" : "false"; break;
      case Value::Type::Int: {
        // The longest 64-bit integer takes 20 characters with its sign.
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v.AsInt64()).ptr);
        break;
      }
      case Value::Type::Double: WriteDouble(v.AsDouble(), out_); break;
      case Value::Type::String: WriteString(v.StringView(), out_); break;
      case Value::Type::Array: WriteArray(v.Items(), depth); break;
      case Value::Type::Object: WriteObject(v.Members(), depth); break;
    }
  }

 private:
  void WriteArray(const Value::Array& items, int depth) {
    out_ += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) out_ += ',';
      Break(depth + 1);
      Write(items[i], depth + 1);
    }
    // Puts the closing bracket at the container's own level. An empty array stays [] in pretty
    // style as well.
    if (!items.empty()) Break(depth);
    out_ += ']';
  }

  // Members are written in stored order, repeated keys included.
  void WriteObject(const Value::Object& members, int depth) {
    out_ += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i) out_ += ',';
      Break(depth + 1);
      WriteString(members[i].key, out_);
      out_ += pretty_ ? ": " : ":";
      Write(members[i].value, depth + 1);
    }
    if (!members.empty()) Break(depth);
    out_ += '}';
  }

  // Does nothing in compact style, so callers need not check. At depth 2 it starts a line with
  // four spaces.
  void Break(int depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  bool pretty_;
  std::string& out_;
};

}  // namespace

std::string Write(const Value& value, Style style) {
  std::string out;
  Writer(style, out).Write(value, 0);
  return out;
}

}  // namespace json
