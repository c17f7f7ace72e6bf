#include "servers/gameserver/console/Password.h"

#include <sodium.h>

#include <stdexcept>

namespace gameserver {
namespace {

// The interactive cost: an operator waits well under a second, an attacker with a copy of the
// table pays 64 MiB and the same time for every guess.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void Start() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string HashPassword(std::string_view password) {
  Start();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kOps, kMemory) != 0)
    throw std::runtime_error("hashing the password ran out of memory");
  return out;
}

bool CheckPassword(std::string_view password, const std::string& hash) {
  Start();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void CheckNoPassword(std::string_view password) {
  // Made once, from nothing anyone knows; checking against it costs what a real check costs.
  static const std::string kStandIn = [] {
    Start();
    unsigned char seed[32];
    randombytes_buf(seed, sizeof seed);
    return HashPassword(std::string_view(reinterpret_cast<const char*>(seed), sizeof seed));
  }();
  CheckPassword(password, kStandIn);
}

}  // namespace gameserver
