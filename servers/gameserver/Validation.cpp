/*
 * Checks request text without keeping any state, so calls need no order or lock. Ids and event
 * names are judged byte by byte through IdChar, while free text advances one UTF-8 sequence at a
 * time through SequenceLength. ParseInteger bounds the digit count before it computes anything.
 */
#include "servers/gameserver/Validation.h"

#include <algorithm>

namespace gameserver {
namespace {
bool IdChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so 2; a stray continuation byte
  // such as 0x80 gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // Must come before the reads below, which would run past the end of a truncated sequence.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;                        // overlong
  if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;  // overlong
  if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0; // surrogate
  // 0xF0 with a second byte under 0x90 is overlong; 0xF4 0x90 and up lies past U+10FFFF.
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90))) return 0;
  return n;
}
}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t low, std::int64_t high) {
  bool negative = !text.empty() && text[0] == '-' && low < 0;
  std::string_view digits = negative ? text.substr(1) : text;
  // Eighteen digits stay below 10^18, so the loop cannot overflow int64; leading zeros count too.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool ValidPlayerId(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), IdChar);
}

bool ValidText(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return false;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    std::size_t n = SequenceLength(text, i);
    if (n == 0) return false;
    // n is at least 1 here, so the loop ends.
    i += n;
  }
  return true;
}

bool ValidEventName(std::string_view name) {
  return !name.empty() && name.size() <= 64 &&
         std::all_of(name.begin(), name.end(), [](char c) { return IdChar(c) || c == '.' || c == ':'; });
}

bool ValidEventId(std::string_view id) {
  return id.size() >= 8 && id.size() <= 64 && std::all_of(id.begin(), id.end(), IdChar);
}

}  // namespace gameserver
