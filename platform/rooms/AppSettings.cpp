/*
 * Reads the service address from the environment, replacing host and port together or keeping both
 * defaults.
 */
#include "platform/rooms/AppSettings.h"

#include <cstdlib>

#include "platform/engine/Log.h"

namespace rooms {

AppSettings AppSettings::FromEnvironment() {
  AppSettings settings;
  const char* value = std::getenv(kEnvironmentVariable);
  if (!value || !*value) return settings;
  std::string text = value;
  // Splitting at the last colon lets the host part contain colons itself.
  auto colon = text.rfind(':');
  int port = 0;
  if (colon != std::string::npos && colon > 0) {
    try {
      std::size_t used = 0;
      port = std::stoi(text.substr(colon + 1), &used);
      // stoi stops at the first character it can't use: for "h:80x" it uses 2 of 3, so the port is
      // rejected.
      if (used != text.size() - colon - 1) port = 0;
    } catch (...) {
      port = 0;
    }
  }
  if (port <= 0 || port > 65535) {
    engine::Debug::LogWarning(std::string(kEnvironmentVariable) + " must be HOST:PORT, not \"" + text + "\"; using " +
                         settings.host + ":" + std::to_string(settings.port));
    return settings;
  }
  settings.host = text.substr(0, colon);
  settings.port = port;
  return settings;
}

}  // namespace rooms
