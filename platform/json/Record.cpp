/*
 * Holds the parts of record reading and writing that need no template: number checks, warning
 * texts and the float conversion. The readers store to their output only after every check has
 * passed, so a refused value leaves the field as it was. Refusals go through Mismatch, whose
 * constant false lets a reader return its result directly.
 */
#include "platform/json/Record.h"

#include <charconv>
#include <cmath>

namespace json::detail {
namespace {

// The chain runs from the innermost value outwards, so the parent is written first.
void AppendPath(const Path* p, std::string& out) {
  if (!p) return;
  AppendPath(p->parent, out);
  if (p->isIndex) {
    out += '[' + std::to_string(p->index) + ']';
  } else {
    if (p->parent) out += '.';
    out += p->key;
  }
}

std::string Describe(const Value& v) {
  if (v.IsArray() || v.IsObject()) return v.TypeName();
  std::string text = Write(v);
  // Cuts to 37 bytes plus three dots, 40 in all.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(v.TypeName()) + " " + text;
}

}  // namespace

bool Mismatch(const Context& ctx, std::string_view expected, const Value& got) {
  // Without a warning list, no text is built at all.
  if (!ctx.warnings) return false;
  std::string text;
  AppendPath(ctx.path, text);
  if (text.empty()) text = "(top)";
  text += ": expected ";
  text += expected;
  text += ", got " + Describe(got);
  ctx.warnings->push_back(std::move(text));
  return false;
}

bool ReadInteger(const Value& v, std::int64_t min, std::int64_t max, std::int64_t& out,
                 const Context& ctx) {
  std::int64_t i = 0;
  if (v.IsInt()) {
    i = v.AsInt64();
  } else if (v.IsDouble()) {
    const double d = v.AsDouble();
    // 2^63 is exact as a double; anything at or past it (or NaN) is out of every range.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d) {
      return Mismatch(ctx, "integer", v);
    }
    // The range test above must come first, since converting a double that does not fit is
    // undefined.
    i = static_cast<std::int64_t>(d);
  } else {
    return Mismatch(ctx, "integer", v);
  }
  if (i < min || i > max) {
    return Mismatch(ctx, "integer from " + std::to_string(min) + " to " + std::to_string(max), v);
  }
  out = i;
  return true;
}

bool ReadNumber(const Value& v, double limit, double& out, const Context& ctx) {
  if (!v.IsNumber()) return Mismatch(ctx, "number", v);
  const double d = v.AsDouble();
  // For a float field the limit is the largest float, so 1e39 is refused before the caller narrows
  // it.
  if (std::fabs(d) > limit) return Mismatch(ctx, "number within the field's range", v);
  out = d;
  return true;
}

// A plain cast of 0.1f would be written as 0.10000000149011612; going through the text gives 0.1.
double FloatToDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

// Fraction and range are not looked at here, so 3.7 passes as an integer; ReadInteger judges
// those.
bool HasKind(const Value& v, std::string_view kind) {
  if (kind == "bool") return v.IsBool();
  if (kind == "integer" || kind == "number") return v.IsNumber();
  if (kind == "string") return v.IsString();
  if (kind == "array") return v.IsArray();
  if (kind == "object") return v.IsObject();
  return true;
}

}  // namespace json::detail
