#pragma once
// Checks of the values that arrive in requests. Each answers the value or nothing; the caller
// turns nothing into a 400 that names the field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

inline constexpr std::size_t kMaxItemsList = 512;
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMinDeviceSecret = 32;
inline constexpr std::size_t kMaxDeviceSecret = 256;

// A decimal integer from `low` to `high` (digits only, an optional leading '-' when low < 0).
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t low, std::int64_t high);
// The ids this server hands out (players, rewards): 1..64 letters, digits, '-' or '_'.
bool ValidPlayerId(std::string_view id);
// Well-formed UTF-8 of at most `maxBytes` without control characters.
bool ValidText(std::string_view text, std::size_t maxBytes);
// Usage event names: 1..64 letters, digits, '_', '.', ':' or '-'.
bool ValidEventName(std::string_view name);
// A usage event's own id, given by its client: 8..64 letters, digits, '-' or '_'.
bool ValidEventId(std::string_view id);

}  // namespace gameserver
