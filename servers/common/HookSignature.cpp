/*
 * Signs a body with a keyed hash written as prefixed hex, and checks a signature by signing the
 * body again and comparing the two texts, so both directions share one format.
 */
#include "servers/common/HookSignature.h"

#include <sodium.h>

#include <stdexcept>

namespace servers {
namespace {

constexpr std::string_view kPrefix = "sha256=";

void Mac(std::string_view secret, std::string_view body, unsigned char out[crypto_auth_hmacsha256_BYTES]) {
  // Repeated calls are fine: sodium_init returns 1 once it is set up, and only a negative result
  // is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  crypto_auth_hmacsha256_state state;
  // The init, update and final calls accept a secret of any length, unlike the one-shot function
  // with its fixed key size.
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(body.data()), body.size());
  crypto_auth_hmacsha256_final(&state, out);
  // The state is derived from the secret, so it is wiped before the stack is reused.
  sodium_memzero(&state, sizeof state);
}

}  // namespace

std::string SignHook(std::string_view secret, std::string_view body) {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  Mac(secret, body, mac);
  // Two digits a byte plus the terminating zero that sodium_bin2hex writes: 65 for 32 bytes.
  char hex[2 * crypto_auth_hmacsha256_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return std::string(kPrefix) + hex;
}

bool HookSignatureValid(std::string_view secret, std::string_view body, std::string_view header) {
  if (secret.empty()) return false;
  std::string expected = SignHook(secret, body);
  // Sizes are compared first because sodium_memcmp reads expected.size() bytes from both sides.
  // The hex is lower case, so upper-case digits don't match.
  return header.size() == expected.size() && sodium_memcmp(header.data(), expected.data(), expected.size()) == 0;
}

}  // namespace servers
