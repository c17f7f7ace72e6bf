#pragma once
// Where the room service is and who the game is to it: the address of any instance (each
// also serves as the lobby) and the application identifier both sides check.
#include <string>

#include "platform/rooms/Protocol.h"

namespace rooms {

struct AppSettings {
  static constexpr const char* kEnvironmentVariable = "DRAVO_ROOMS";

  std::string host = "127.0.0.1";
  int port = protocol::kDefaultPort;
  std::string appIdentifier = protocol::kAppIdentifier;

  // The defaults, with DRAVO_ROOMS ("host:port") over them when it is set and well-formed (a
  // malformed value is logged and ignored).
  static AppSettings FromEnvironment();
};

}  // namespace rooms
