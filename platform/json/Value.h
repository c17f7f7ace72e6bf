#pragma once
// A parsed JSON document: null, bool, integer (int64), floating number, string, array or object.
// Integers beyond the int64 range are held as floating numbers.
// Objects keep their members in document order and look keys up ignoring ASCII case, the way
// configuration and server answers are matched to record fields. Accessors never throw: asking
// for the wrong kind gives the fallback (or an empty/null value), so code that walks a document
// from outside stays simple and safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace json {

struct Member;

class Value {
 public:
  enum class Type { Null, Bool, Int, Double, String, Array, Object };
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<std::int64_t>(i)) {}
  Value(std::int64_t i) : data_(i) {}
  Value(double d) : data_(d) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array items) : data_(std::move(items)) {}
  Value(Object members) : data_(std::move(members)) {}

  // An empty array / object, for building documents to write.
  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

  Type type() const { return static_cast<Type>(data_.index()); }
  // Human-readable kind ("string", "object" ...) for error and warning texts.
  const char* TypeName() const;
  bool IsNull() const { return type() == Type::Null; }
  bool IsBool() const { return type() == Type::Bool; }
  bool IsInt() const { return type() == Type::Int; }
  bool IsDouble() const { return type() == Type::Double; }
  bool IsNumber() const { return IsInt() || IsDouble(); }
  bool IsString() const { return type() == Type::String; }
  bool IsArray() const { return type() == Type::Array; }
  bool IsObject() const { return type() == Type::Object; }

  // The boolean, or `fallback` when this is not a bool.
  bool AsBool(bool fallback = false) const;
  // The integer; a floating number truncates toward zero. `fallback` when not a number or out
  // of range.
  std::int64_t AsInt64(std::int64_t fallback = 0) const;
  // As AsInt64, range-checked to int.
  int AsInt(int fallback = 0) const;
  // Any number as double, or `fallback`.
  double AsDouble(double fallback = 0) const;
  // A copy of the string, or `fallback` when this is not a string.
  std::string AsString(std::string_view fallback = {}) const;
  // The string without copying; empty when this is not a string.
  std::string_view StringView() const;

  // Number of array elements or object members; 0 for every other kind.
  std::size_t Size() const;
  // Array element, or a null value when out of range or not an array.
  const Value& operator[](std::size_t index) const;
  // The same for int indexes, so that v[0] is not taken for a key (a negative index gives null).
  const Value& operator[](int index) const;
  // Member value by key ignoring case, or a null value when absent or not an object.
  const Value& operator[](std::string_view key) const;
  const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  // Member value by key ignoring case (the last one when a key repeats), or nullptr.
  const Value* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // The elements / members; empty when this is another kind.
  const Array& Items() const;
  const Object& Members() const;

  // Appends an element; a value that is not an array (null or any other kind) becomes an empty
  // array first. Returns the new element, valid until the next change of this value.
  Value& Push(Value v);
  // Sets a member, replacing the last one whose key matches ignoring case, else appending; a
  // value that is not an object becomes an empty object first. Returns the stored value.
  Value& Set(std::string_view key, Value v);

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> data_;
};

struct Member {
  std::string key;
  Value value;
  bool operator==(const Member& other) const = default;
};

// True when two keys are equal ignoring ASCII case (the rule for matching keys to fields).
bool KeysEqual(std::string_view a, std::string_view b);

// Orders keys ignoring ASCII case, for maps whose lookups must match keys the way records do
// (e.g. std::map<std::string, std::string, json::KeyLess> for a translation table).
struct KeyLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace json
