#pragma once
// A preference value with its type, and the byte form it takes inside a sealed entry. Internal to
// the preference stores.
#include <string>
#include <string_view>
#include <variant>

namespace prefs {

using PrefValue = std::variant<int, float, std::string, bool>;

// Type codes as written to disk: never renumber.
enum class PrefKind : int { Int = 1, Float = 2, String = 3, Bool = 4, Sealed = 9 };

PrefKind KindOf(const PrefValue& value);

// Same type and same bits, so NaN equals itself and -0 differs from +0: an unchanged Set can skip
// the disk without losing anything.
bool SameValue(const PrefValue& a, const PrefValue& b);

// One type byte, then the value: numbers as 4 little-endian bytes, a bool as one byte, a string
// as its bytes.
std::string EncodeValue(const PrefValue& value);
// Sets `value` to what EncodeValue wrote; false for bytes it cannot have written.
bool DecodeValue(std::string_view bytes, PrefValue& value);

}  // namespace prefs
