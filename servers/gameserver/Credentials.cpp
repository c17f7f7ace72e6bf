/*
 * Makes the random ids and tokens, hashes secrets to their stored form, takes bearer tokens out of
 * headers and compares secrets. The makers of new values all go through RandomHex, which starts
 * libsodium before drawing bytes, so their length in hex digits is twice the byte count.
 */
#include "servers/gameserver/Credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace gameserver {
namespace {
std::string RandomHex(std::size_t bytes) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // sodium_bin2hex also writes a closing NUL, so 8 bytes need 17 characters; pop_back then leaves
  // the 16 digits.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  hex.pop_back();
  return hex;
}
}  // namespace

std::string NewToken() { return RandomHex(32); }
std::string NewPlayerId() { return RandomHex(10); }
std::string NewRewardId() { return RandomHex(8); }
std::string NewRunId() { return RandomHex(12); }

std::string HashSecret(std::string_view secret) {
  unsigned char hash[32];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string(hex, 64);
}

std::string BearerToken(std::string_view header) {
  constexpr std::string_view prefix = "Bearer ";
  // A bare prefix gives empty too, so a token that is returned has 1 to 256 characters.
  if (header.size() <= prefix.size() || header.substr(0, prefix.size()) != prefix) return {};
  std::string_view token = header.substr(prefix.size());
  if (token.size() > 256) return {};
  return std::string(token);
}

bool SecretsEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace gameserver
