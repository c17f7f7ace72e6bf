#pragma once
// Authenticated encryption of protected entries (XChaCha20-Poly1305): a fresh random nonce for
// every seal, and the entry's key name bound as associated data, so an entry copied under
// another key, altered, or sealed with another key fails to open. Internal to the stores.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace prefs {

class PrefsCipher {
 public:
  static constexpr size_t kKeySize = 32;
  using Key = std::array<unsigned char, kKeySize>;

  // Prepares the crypto library; false when it cannot run on this machine. Call before any other
  // member (it is cheap to call again).
  static bool Init();

  explicit PrefsCipher(const Key& key) : key_(key) {}
  PrefsCipher(const PrefsCipher&) = delete;
  PrefsCipher& operator=(const PrefsCipher&) = delete;
  ~PrefsCipher();

  // Nonce followed by ciphertext and tag, for `plaintext` stored under `name`.
  std::string Seal(std::string_view plaintext, std::string_view name) const;
  // The plaintext Seal was given, or nullopt when `sealed` was not sealed for `name` with this key.
  std::optional<std::string> Unseal(std::string_view sealed, std::string_view name) const;

 private:
  Key key_;
};

}  // namespace prefs
