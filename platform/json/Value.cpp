/*
 * Reads, looks up and edits a JSON tree through the one variant each value holds. Reads test the
 * held kind with get_if and yield a fallback or a shared empty constant on a mismatch, so chained
 * lookups need no checks between steps. Key lookups, replacement and map ordering share one ASCII
 * case folding. Push and Set convert the value to the container they need, dropping what it held.
 */
#include "platform/json/Value.h"

#include <climits>

namespace json {
namespace {

// Misses return references to these constants, which outlive any one Value, so a chain such as
// v["a"][0]["b"] can run past a missing member.
const Value kNull;
const Value::Array kNoItems;
const Value::Object kNoMembers;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool KeysEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Two keys are equivalent here exactly when KeysEqual accepts them. With "ab" and "ABC" the first
// two characters tie, so the shorter key sorts first.
bool KeyLess::operator()(std::string_view a, std::string_view b) const {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so bytes above 127 sort after ASCII whether or not plain char is signed.
    const auto ca = static_cast<unsigned char>(Lower(a[i]));
    const auto cb = static_cast<unsigned char>(Lower(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

const char* Value::TypeName() const {
  // The kind comes from the variant's index, so Type and the variant must list their alternatives
  // in the same order.
  switch (type()) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "integer";
    case Type::Double: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
  }
  return "unknown";
}

bool Value::AsBool(bool fallback) const {
  const bool* b = std::get_if<bool>(&data_);
  return b ? *b : fallback;
}

std::int64_t Value::AsInt64(std::int64_t fallback) const {
  if (const auto* i = std::get_if<std::int64_t>(&data_)) return *i;
  if (const auto* d = std::get_if<double>(&data_)) {
    // 2^63 is exact in double; the comparisons are false for NaN.
    if (*d >= -9223372036854775808.0 && *d < 9223372036854775808.0) {
      return static_cast<std::int64_t>(*d);
    }
  }
  return fallback;
}

int Value::AsInt(int fallback) const {
  if (!IsNumber()) return fallback;
  // The sentinel lies below INT_MIN, so even a genuine INT64_MIN ends in the fallback. A double
  // 3e9 converts to 3000000000, exceeds INT_MAX and falls back too; -2.9 gives -2.
  const std::int64_t sentinel = INT64_MIN;
  const std::int64_t i = AsInt64(sentinel);
  if (i == sentinel || i < INT_MIN || i > INT_MAX) return fallback;
  return static_cast<int>(i);
}

double Value::AsDouble(double fallback) const {
  if (const auto* d = std::get_if<double>(&data_)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
  return fallback;
}

std::string Value::AsString(std::string_view fallback) const {
  const auto* s = std::get_if<std::string>(&data_);
  return s ? *s : std::string(fallback);
}

// The view points into this value's own string, so it must not outlive or span a change to it.
std::string_view Value::StringView() const {
  const auto* s = std::get_if<std::string>(&data_);
  return s ? std::string_view(*s) : std::string_view();
}

std::size_t Value::Size() const {
  if (const auto* a = std::get_if<Array>(&data_)) return a->size();
  if (const auto* o = std::get_if<Object>(&data_)) return o->size();
  return 0;
}

const Value& Value::operator[](std::size_t index) const {
  const auto* a = std::get_if<Array>(&data_);
  return (a && index < a->size()) ? (*a)[index] : kNull;
}

const Value& Value::operator[](int index) const {
  return index < 0 ? kNull : (*this)[static_cast<std::size_t>(index)];
}

const Value& Value::operator[](std::string_view key) const {
  const Value* v = Find(key);
  return v ? *v : kNull;
}

const Value* Value::Find(std::string_view key) const {
  const auto* o = std::get_if<Object>(&data_);
  if (!o) return nullptr;
  // Backwards, so a repeated key gives its last value.
  for (auto it = o->rbegin(); it != o->rend(); ++it) {
    if (KeysEqual(it->key, key)) return &it->value;
  }
  return nullptr;
}

const Value::Array& Value::Items() const {
  const auto* a = std::get_if<Array>(&data_);
  return a ? *a : kNoItems;
}

const Value::Object& Value::Members() const {
  const auto* o = std::get_if<Object>(&data_);
  return o ? *o : kNoMembers;
}

Value& Value::Push(Value v) {
  if (IsNull()) data_ = Array{};
  auto* a = std::get_if<Array>(&data_);
  if (!a) {
    // Pushing onto a scalar would lose it; turn it into an array holding only the new value.
    data_ = Array{};
    a = std::get_if<Array>(&data_);
  }
  a->push_back(std::move(v));
  return a->back();
}

Value& Value::Set(std::string_view key, Value v) {
  if (!IsObject()) data_ = Object{};
  auto& members = std::get<Object>(data_);
  // The last match is the one Find sees when a parsed document repeats a key.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (KeysEqual(it->key, key)) {
      // The stored key keeps its spelling: setting "PORT" over "port" changes only the value.
      it->value = std::move(v);
      return it->value;
    }
  }
  // Appending may reallocate, which invalidates references to members returned earlier.
  members.push_back(Member{std::string(key), std::move(v)});
  return members.back().value;
}

// The kind must match first, so integer 1 differs from double 1.0. Member order and key case count
// as well.
bool Value::operator==(const Value& other) const { return data_ == other.data_; }

}  // namespace json
