#pragma once
// Custom properties of players and rooms, and the arguments of remote procedure calls: values
// of a few plain kinds under text keys. A null value in a change removes the key.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace rooms {

using PropertyValue = std::variant<std::monostate, bool, std::int32_t, float, double, std::string>;
using Properties = std::map<std::string, PropertyValue>;

// The value under `key` when it is of kind T, else nothing (a missing key and another kind alike).
template <class T>
std::optional<T> Get(const Properties& properties, const std::string& key) {
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

// Applies a change: null values remove their keys, others are set.
inline void Merge(Properties& target, const Properties& change) {
  for (const auto& [key, value] : change) {
    if (std::holds_alternative<std::monostate>(value)) target.erase(key);
    else target[key] = value;
  }
}

}  // namespace rooms
