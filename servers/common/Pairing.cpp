/*
 * Makes and checks pairing passes. Both directions rebuild the same signed text from secret, room,
 * side and time, so a pass proves its own time and side, while the room is never in it and must
 * come from the caller.
 */
#include "servers/common/Pairing.h"

#include <sodium.h>

#include <charconv>

#include "servers/common/HookSignature.h"

namespace servers {
namespace {

constexpr std::size_t kDigits = 64;

// The signed text names what it is, so that no other signature under the same secret reads as
// a pass.
std::string Digits(std::string_view secret, std::string_view room, int side, std::int64_t timeMs) {
  std::string text = "pairing\n" + std::string(room) + "\n" + std::to_string(side) + "\n" + std::to_string(timeMs);
  std::string signature = SignHook(secret, text);
  // Only the last 64 characters of the signature go into a pass; SignHook must return at least
  // that many, or the subtraction wraps and substr throws.
  return signature.substr(signature.size() - kDigits);
}

}  // namespace

std::string SignPairing(std::string_view secret, std::string_view room, int side, std::int64_t timeMs) {
  return std::to_string(timeMs) + "." + std::to_string(side) + "." + Digits(secret, room, side, timeMs);
}

std::optional<PairingPass> ReadPairing(std::string_view secret, std::string_view room, std::string_view pass) {
  if (secret.empty()) return std::nullopt;
  const std::size_t dot = pass.find('.');
  // For "1700.2." plus 64 digits, dot is 4 and the size 71. Checking the size first keeps the
  // reads at dot + 1 and dot + 2 inside the pass.
  if (dot == std::string_view::npos || pass.size() != dot + 3 + kDigits || pass[dot + 2] != '.') return std::nullopt;
  PairingPass read;
  auto [end, ec] = std::from_chars(pass.data(), pass.data() + dot, read.timeMs);
  if (ec != std::errc() || end != pass.data() + dot || read.timeMs < 0) return std::nullopt;
  if (pass[dot + 1] != '1' && pass[dot + 1] != '2') return std::nullopt;
  read.side = pass[dot + 1] - '0';
  const std::string expected = Digits(secret, room, read.side, read.timeMs);
  if (sodium_memcmp(pass.data() + dot + 3, expected.data(), kDigits) != 0) return std::nullopt;
  return read;
}

}  // namespace servers
