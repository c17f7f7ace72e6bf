#pragma once
// Reading JSON into plain records and writing records back. A record is a struct with public
// fields that names them once, for both directions:
//
//   struct Pack {
//     int price = 0;
//     float highJadeChance = 0;
//     std::vector<std::string> colors;
//     template <class V> void Visit(V& v) {
//       v("price", price); v("highJadeChance", highJadeChance); v("colors", colors);
//     }
//   };
//
// Field types: bool, integers (int, int64_t ...), float, double, std::string, json::Value (any
// value, kept as it is), records, and std::vector, std::map<std::string, T> (any comparator,
// e.g. json::KeyLess) and std::optional of any of these.
//
// Reading rules:
// - A key matches a field name ignoring ASCII case; keys matching no field are ignored; when a
//   key repeats, its last value counts.
// - A field whose key is absent, or whose value is null, keeps its value (an optional is
//   emptied by null).
// - A value of the wrong kind keeps the field's value and adds one warning text naming the
//   field's path ("items[3].tier: expected integer, got string \"x\"") to the caller's
//   optional warning list. Nothing is logged here: the caller decides.
// - Integer fields take integers, and floating numbers with no fractional part (3.0 gives 3);
//   3.7 or a number outside the field's range is a wrong kind. Floating fields take any number
//   within their range.
// - A list replaces the field's vector with the elements in document order. An element of the
//   wrong kind (or null) stays default-constructed at its position, because positions in lists
//   carry meaning. A map takes an object, one entry per key; entries of the wrong kind (or null)
//   are left out.
// Writing gives the keys as the record declares them, in that order; an empty optional field
// is left out. Floats are written with the shortest text that reads back to the same float.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/Document.h"
#include "platform/json/Value.h"

namespace json {

using Warnings = std::vector<std::string>;

namespace detail {

// Where a value sits in the document; a chain on the stack, turned into text only for a warning.
struct Path {
  const Path* parent = nullptr;
  std::string_view key;
  std::size_t index = 0;
  bool isIndex = false;
};

struct Context {
  Warnings* warnings = nullptr;
  const Path* path = nullptr;
};

// Adds "<path>: expected <expected>, got <value>" to the warnings, if any; returns false.
bool Mismatch(const Context& ctx, std::string_view expected, const Value& got);
// Takes an integer within [min, max] (integral floating numbers included), else warns.
bool ReadInteger(const Value& v, std::int64_t min, std::int64_t max, std::int64_t& out,
                 const Context& ctx);
// Takes any number within +-limit, else warns.
bool ReadNumber(const Value& v, double limit, double& out, const Context& ctx);
// The double whose shortest text equals the float's shortest text (0.1f gives 0.1).
double FloatToDouble(float f);
// True when `v` has the kind named by ExpectedKind ("any" fits everything).
bool HasKind(const Value& v, std::string_view kind);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class T, class C, class A>
struct IsMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> inline constexpr bool kUnsupported = false;

template <class T> bool Read(const Value& v, T& out, const Context& ctx);

// Handed to a record's Visit when reading: fills each named field from the matching key.
class FieldReader {
 public:
  FieldReader(const Value& object, const Context& ctx) : object_(object), ctx_(ctx) {}
  template <class F> void operator()(std::string_view name, F& field) {
    const Value* v = object_.Find(name);
    if (!v) return;
    const Path path{ctx_.path, name};
    Read(*v, field, Context{ctx_.warnings, &path});
  }

 private:
  const Value& object_;
  const Context& ctx_;
};

// Handed to a record's Visit when writing: collects each field under its declared name.
class FieldWriter {
 public:
  template <class F> void operator()(std::string_view name, const F& field);
  Value::Object members;
};

}  // namespace detail

// A struct that lists its fields through a `template <class V> void Visit(V&)` member.
template <class T>
concept Record = requires(T& t, detail::FieldReader& r, detail::FieldWriter& w) {
  t.Visit(r);
  t.Visit(w);
};

// The JSON value of `x` (records become objects keyed by their declared field names).
template <class T> Value ToValue(const T& x);

namespace detail {

template <class T> constexpr std::string_view ExpectedKind() {
  if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_integral_v<T>) return "integer";
  else if constexpr (std::is_floating_point_v<T>) return "number";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (IsVector<T>::value) return "array";
  else if constexpr (IsMap<T>::value || Record<T>) return "object";
  else return "any";
}

template <class T> bool ReadList(const Value& v, T& out, const Context& ctx) {
  if (!v.IsArray()) return Mismatch(ctx, "array", v);
  T result;
  result.reserve(v.Size());
  for (const Value& item : v.Items()) {
    const Path path{ctx.path, {}, result.size(), true};
    typename T::value_type element{};
    Read(item, element, Context{ctx.warnings, &path});
    result.push_back(std::move(element));
  }
  out = std::move(result);
  return true;
}

template <class T> bool ReadMap(const Value& v, T& out, const Context& ctx) {
  if (!v.IsObject()) return Mismatch(ctx, "object", v);
  T result;
  for (const Member& m : v.Members()) {
    const Path path{ctx.path, m.key};
    typename T::mapped_type element{};
    if (Read(m.value, element, Context{ctx.warnings, &path})) {
      result.insert_or_assign(m.key, std::move(element));
    }
  }
  out = std::move(result);
  return true;
}

template <class T> bool ReadInt(const Value& v, T& out, const Context& ctx) {
  using Limits = std::numeric_limits<T>;
  constexpr std::int64_t kMax =
      (static_cast<std::uint64_t>(Limits::max()) > static_cast<std::uint64_t>(INT64_MAX))
                                    ? INT64_MAX
                                    : static_cast<std::int64_t>(Limits::max());
  std::int64_t i = 0;
  if (!ReadInteger(v, static_cast<std::int64_t>(Limits::min()), kMax, i, ctx)) return false;
  out = static_cast<T>(i);
  return true;
}

// Fills `out` from `v`; true when the value was taken (false: wrong kind or null).
template <class T> bool Read(const Value& v, T& out, const Context& ctx) {
  if constexpr (IsOptional<T>::value) {
    if (v.IsNull()) {
      out.reset();
      return true;
    }
    typename T::value_type inner = out.value_or(typename T::value_type{});
    if (!Read(v, inner, ctx)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (std::is_same_v<T, Value>) {
    out = v;
    return true;
  } else if (v.IsNull()) {
    return false;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.IsBool()) return Mismatch(ctx, "bool", v);
    out = v.AsBool();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInt(v, out, ctx);
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0;
    if (!ReadNumber(v, static_cast<double>(std::numeric_limits<T>::max()), d, ctx)) return false;
    out = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.IsString()) return Mismatch(ctx, "string", v);
    out = v.AsString();
    return true;
  } else if constexpr (IsVector<T>::value) {
    return ReadList(v, out, ctx);
  } else if constexpr (IsMap<T>::value) {
    return ReadMap(v, out, ctx);
  } else if constexpr (Record<T>) {
    if (!v.IsObject()) return Mismatch(ctx, "object", v);
    FieldReader reader(v, ctx);
    out.Visit(reader);
    return true;
  } else {
    static_assert(kUnsupported<T>, "json: unsupported field type (see platform/json/Record.h)");
    return false;
  }
}

template <class F> void FieldWriter::operator()(std::string_view name, const F& field) {
  if constexpr (IsOptional<F>::value) {
    if (!field) return;
  }
  members.push_back(Member{std::string(name), ToValue(field)});
}

}  // namespace detail

template <class T> Value ToValue(const T& x) {
  if constexpr (std::is_same_v<T, bool>) {
    return Value(x);
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (x > static_cast<T>(INT64_MAX)) return Value(static_cast<double>(x));
    }
    return Value(static_cast<std::int64_t>(x));
  } else if constexpr (std::is_same_v<T, float>) {
    return Value(detail::FloatToDouble(x));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Value(static_cast<double>(x));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Value>) {
    return Value(x);
  } else if constexpr (detail::IsVector<T>::value) {
    Value::Array items;
    items.reserve(x.size());
    for (const auto& e : x) items.push_back(ToValue(e));
    return Value(std::move(items));
  } else if constexpr (detail::IsMap<T>::value) {
    Value::Object members;
    members.reserve(x.size());
    for (const auto& [key, e] : x) members.push_back(Member{key, ToValue(e)});
    return Value(std::move(members));
  } else if constexpr (detail::IsOptional<T>::value) {
    return x ? ToValue(*x) : Value();
  } else if constexpr (Record<T>) {
    detail::FieldWriter writer;
    // One Visit serves both directions, so it is not const; the writer only reads the fields.
    const_cast<T&>(x).Visit(writer);
    return Value(std::move(writer.members));
  } else {
    static_assert(detail::kUnsupported<T>, "json: unsupported field type (see Record.h)");
    return Value();
  }
}

// Fills `out` from `value` by the reading rules. When `value` is of the wrong kind for T at the
// top, `out` is unchanged, a warning is added and the result is false.
template <class T> bool FromValue(const Value& value, T& out, Warnings* warnings = nullptr) {
  return detail::Read(value, out, detail::Context{warnings, nullptr});
}

// Parses `text` and fills `out` from it. A malformed document, or one whose root is not of T's
// kind (an object for a record or map, an array for a vector ...), leaves `out` unchanged,
// returns false and sets `error` ("line L, column C: ..." for malformed text). Otherwise clears
// `error`, returns true and adds any wrong-kind warnings to `warnings`.
template <class T>
bool ReadRecord(std::string_view text, T& out, std::string* error = nullptr,
                Warnings* warnings = nullptr) {
  std::string failure;
  const Value doc = Parse(text, &failure);
  constexpr std::string_view kind = detail::ExpectedKind<T>();
  if (failure.empty() && !detail::HasKind(doc, kind)) {
    failure = "expected " + std::string(kind) + " at the top, got " + doc.TypeName();
  }
  if (error) *error = failure;
  if (!failure.empty()) return false;
  detail::Read(doc, out, detail::Context{warnings, nullptr});
  return true;
}

// The JSON text of `x`.
template <class T> std::string WriteRecord(const T& x, Style style = Style::Compact) {
  return Write(ToValue(x), style);
}

}  // namespace json
