#pragma once
// Where the game server is: the base URL the player signs in to and every game request goes to.
// The environment variable DRAVO_SERVER wins; else the "server" entry of settings.json in the
// data directory ({"server": "https://play.example"}); else there is none, and nothing online
// is sent. Only http and https addresses count; a trailing "/" is dropped.
#include <optional>
#include <string>

namespace signin {

class GameServer {
 public:
  static constexpr const char* kEnvironmentVariable = "DRAVO_SERVER";
  static constexpr const char* kSettingsFile = "settings.json";

  // The base URL, without a trailing "/"; nothing when none is configured or it is unusable
  // (said once in the log for each value found).
  static std::optional<std::string> BaseUrl();
  // Reads the setting again on the next BaseUrl (it is otherwise read once per data directory
  // and environment value).
  static void Reload();
  // Whether `url` can be a base URL: http or https, a host, no spaces or control characters.
  static bool IsUsable(const std::string& url);
};

}  // namespace signin
