#pragma once
// The operator's settings of the room service, from the JSON file given with --config, with
// the command line and DRAVO_ROOMS_* variables over it (app/rooms/main.cpp). Example:
//
//   {"instances": ["10.0.0.5:5055", "10.0.0.6:5055"], "self": "10.0.0.5:5055",
//    "authUrl": "http://10.0.0.2:8080", "authSecret": "...", "hookSecret": "..."}
#include <cstdint>
#include <string>
#include <vector>

namespace rooms_server {

struct RoomsConfig {
  std::string listenHost = "127.0.0.1";
  int listenPort = 5055;
  // Where browsers connect over WebSocket (TCP "HOST:PORT"; port 0 a free one), with the same
  // messages, sign-in and limits as over UDP; empty: nowhere. Pages may connect from
  // `allowedOrigins` only ("http://127.0.0.1:8000"; set from the command line, not the file).
  std::string webSocketListen;
  std::vector<std::string> allowedOrigins;
  // Every instance's WebSocket address as browsers reach it, in the order of `instances`, where a
  // WebSocket client is redirected; empty: such a client is refused a room of another instance.
  std::vector<std::string> webSocketInstances;
  // Every instance as clients reach it ("host:port"), in the same order on every instance;
  // empty: this instance alone. `self` is this instance's entry (default: the listen address).
  std::vector<std::string> instances;
  std::string self;
  // The game server: custom authentication at authUrl + "/roomAuth" with `authSecret` in
  // X-Room-Secret; forwarded properties to hookUrl (default authUrl + "/roomHook") signed
  // with `hookSecret` (empty: nothing is forwarded).
  std::string authUrl, authSecret, hookUrl, hookSecret;
  // The key of the matchmaker's pairings (servers/common/Pairing.h): set, a room is made and
  // entered only with a pass of the matchmaker's to it, which seats the player on its side.
  // Empty: rooms are open to every signed-in player.
  std::string pairingSecret;
  // A pass older than this makes or enters no room.
  double pairingMaxAgeSeconds = 120;
  // One ENet host holds 4,095; past that the service opens more hosts on its port, and every
  // service pass walks all their peer slots, so more instances are the cheaper way to grow.
  int maxConnections = 4095;
  int maxRooms = 50000;
  // Rooms one player (all its sessions), and one session, may have made that still stand: an
  // empty room kept for its time to live counts until it goes.
  int maxRoomsPerPlayer = 8;
  int maxRoomsPerSession = 4;
  // The longest a client may ask an empty room to be kept.
  std::uint32_t maxEmptyRoomTtlMs = 60'000;
  int authWorkers = 4;
  int maxPendingAuth = 2000;
  int maxPendingHooks = 10000;
  // Requests to open a connection from one address: a bucket of `connectBurstPerAddress`
  // refilled at this rate. Past it they are dropped before they take a connection slot, so a
  // flood of requests that never complete leaves the slots to everyone else. Generous, as
  // players share addresses behind a carrier's NAT and a request goes again while unanswered.
  double connectsPerSecondPerAddress = 20;
  int connectBurstPerAddress = 100;
  // A connection that has not signed in by then is closed.
  double helloTimeoutSeconds = 10;
  // A member whose link drops (rather than leaving) keeps its seat this long after the last word
  // heard from it, so a phone that changes networks resumes the room where it was. 0: it leaves.
  double seatGraceSeconds = 10;
  // Per connection: a bucket of `messageBurst` refilled at `messagesPerSecond`; beyond it
  // messages are dropped, and a connection that keeps flooding is closed.
  double messagesPerSecond = 100;
  int messageBurst = 200;
  // How often a stats line is logged (0: never).
  double statsSeconds = 60;
  // Peers per ENet host (at most 4,095); more connections open more hosts on the same port.
  int peersPerHost = 4095;
  // After a message the loop keeps servicing its sockets without sleeping for this long, which
  // saves the wake-up (tens of microseconds) on the next one at the price of a busy core.
  // 0: it sleeps in the system's wait whenever nothing is there.
  int busyPollMicroseconds = 0;
};

// Reads the file over `config`. False and `error` on unreadable text or a value of the wrong
// kind; `config` is then unchanged.
bool LoadRoomsConfig(const std::string& path, RoomsConfig* config, std::string* error);
// Fills defaults that depend on other settings and checks the whole: false and `error` when
// `self` is not among the instances or an address is unusable.
bool FinishRoomsConfig(RoomsConfig* config, std::string* error);

}  // namespace rooms_server
