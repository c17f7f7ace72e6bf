/*
 * Wraps libsodium's XChaCha20-Poly1305 calls so that a sealed entry is one self-contained string.
 * Seal puts the nonce in front and Unseal takes it from there, so opening needs only the key and
 * the entry's name. Neither changes the key, which stays in the object until the destructor wipes
 * it.
 */
#include "platform/prefs/PrefsCipher.h"

#include <sodium.h>

namespace prefs {
namespace {

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Stops the build if the size in the header, which does not include libsodium, ever differs from
// the library's.
static_assert(PrefsCipher::kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

// sodium_init gives 0 the first time, 1 when already done and -1 on failure, so repeated calls
// count as success.
bool PrefsCipher::Init() { return sodium_init() >= 0; }

// A plain memset on a dying object could be optimized away; sodium_memzero is not.
PrefsCipher::~PrefsCipher() { sodium_memzero(key_.data(), key_.size()); }

std::string PrefsCipher::Seal(std::string_view plaintext, std::string_view name) const {
  // 24 bytes of nonce and 16 of tag surround the text, so 5 bytes of plaintext take 45.
  std::string sealed(kNonceSize + plaintext.size() + kTagSize, '\0');
  randombytes_buf(sealed.data(), kNonceSize);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(Bytes(sealed) + kNonceSize, &length, Bytes(plaintext),
                                             plaintext.size(), Bytes(name), name.size(), nullptr,
                                             Bytes(sealed), key_.data());
  sealed.resize(kNonceSize + length);
  return sealed;
}

std::optional<std::string> PrefsCipher::Unseal(std::string_view sealed,
                                               std::string_view name) const {
  // Without this check the subtraction of the tag size below could wrap around. Exactly 40 bytes
  // is valid: a sealed empty plaintext.
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  const std::string_view body = sealed.substr(kNonceSize);
  std::string plaintext(body.size() - kTagSize, '\0');
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(Bytes(plaintext), &length, nullptr, Bytes(body),
                                                 body.size(), Bytes(name), name.size(),
                                                 Bytes(sealed), key_.data()) != 0) {
    return std::nullopt;
  }
  plaintext.resize(length);
  return plaintext;
}

}  // namespace prefs
