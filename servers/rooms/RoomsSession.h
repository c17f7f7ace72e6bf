#pragma once
// The room service's view of one connection, shared by the files of RoomsServer.
#include <cstdint>
#include <deque>
#include <string>

#include "servers/rooms/RoomsServer.h"

namespace rooms_server {

// A reliable message still unacknowledged after the connection's time-out closes the
// connection, so what is older than a few time-outs has arrived; the cap bounds a flood.
inline constexpr std::int64_t kKeepSentMs = 20'000;
inline constexpr std::size_t kMaxKept = 4096;

// 128 random bits in hex: room ids and seat tokens.
std::string RandomId();

struct RoomsServer::Session {
  enum class State { AwaitingHello, Authenticating, Ready };
  net::Connection connection;
  State state = State::AwaitingHello;
  std::int64_t openedMs = 0;
  std::string user, nickname, gameVersion;
  rooms::Properties properties;  // the player's own, carried into every room it joins
  bool inLobby = false;
  Room* room = nullptr;
  std::string roomKey;
  std::int32_t actor = 0;
  std::string seatToken;  // what resumes its seat, while it holds one
  std::int64_t lastHeardMs = 0;
  // Data messages of this connection since it signed in (pings and pongs aside), and what went
  // to it lately while seated: a resume sends again what the lost connection did not deliver.
  std::uint32_t sent = 0, received = 0;
  std::deque<Logged> sentLog;
  int roomsMade = 0;  // rooms this session created that still stand
  double tokens = 0;
  std::int64_t refilledMs = 0;
  int malformed = 0;
  std::uint64_t limited = 0;
  bool closing = false;
};

}  // namespace rooms_server
