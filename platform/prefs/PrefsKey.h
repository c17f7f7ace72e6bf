#pragma once
// Where the protected store's key comes from: the environment variable DRAVO_PREFS_KEY (64 hex
// digits) when it is set and not empty, otherwise a key file in the data directory holding 32
// random bytes, created on first use (written to a temporary file, synced, then renamed, mode
// 0600). The key is never logged and never part of the program. Internal to the stores.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/prefs/PrefsCipher.h"

namespace prefs {

class PrefsKey {
 public:
  static constexpr const char* kEnvironmentVariable = "DRAVO_PREFS_KEY";

  // True when the key would come from a key file that is not there, so that Resolve would make a
  // new key: wrong for a store that holds entries sealed with the old one.
  static bool IsMissing(const std::filesystem::path& keyFile);
  // The key to use with the key file at `keyFile`. Nullopt with `error` set (never the key)
  // when the setting is malformed or the file cannot be read or created.
  static std::optional<PrefsCipher::Key> Resolve(const std::filesystem::path& keyFile,
                                                 std::string& error);

 private:
  static std::optional<PrefsCipher::Key> FromHex(const std::string& hex, std::string& error);
  static std::optional<PrefsCipher::Key> ReadFile(const std::filesystem::path& keyFile,
                                                  std::string& error);
  static std::optional<PrefsCipher::Key> CreateFile(const std::filesystem::path& keyFile,
                                                    std::string& error);
};

}  // namespace prefs
