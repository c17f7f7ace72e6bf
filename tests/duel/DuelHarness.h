#pragma once
// What the duel's end-to-end tests share: the three servers on free ports of 127.0.0.1 (the game
// server on SQLite in the test's folder, the room service and the matchmaker on threads of
// their own), accounts signed in on the game server, and saved states that sign in as them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/json/Document.h"
#include "platform/rating/Rating.h"
#include "servers/common/Log.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/GameServer.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/rooms/RoomsServer.h"

namespace duel_test {

constexpr const char* kRoomSecret = "duel-test-room-secret";
constexpr const char* kHookSecret = "duel-test-hook-secret";
constexpr const char* kPairingSecret = "duel-test-pairing-secret";

// The three servers, each on a free port of 127.0.0.1, the room service and the matchmaker on
// threads of their own.
class Servers {
 public:
  // `priorityAfterSeconds`: how long the matchmaker leaves a searcher alone before sending it back;
  // `settleWindowSeconds` (when above 0): the game server's window for rooms without a result,
  // looked for every second.
  explicit Servers(const std::filesystem::path& dir, double priorityAfterSeconds = 15, int settleWindowSeconds = 0) {
    servers::SetLogQuiet(true);
    gameserver::Config config;
    config.roomAuthSecret = kRoomSecret;
    config.roomHookSecret = kHookSecret;
    config.pairingSecret = kPairingSecret;
    config.resetCheckSeconds = settleWindowSeconds > 0 ? 1 : 0;
    if (settleWindowSeconds > 0) config.duelSettleWindowSeconds = settleWindowSeconds;
    config.threads = 4;
    config.dbConnections = 2;
    game_ = std::make_unique<gameserver::GameServer>(
        config, gameserver::OpenStore("sqlite:" + (dir / "game.sqlite").string(), 2), clock_, http_);
    std::string error;
    EXPECT_TRUE(game_->Start(&error)) << error;
    rooms_server::RoomsConfig rooms;
    rooms.listenHost = "127.0.0.1";
    rooms.listenPort = 0;
    rooms.authUrl = gameUrl();
    rooms.authSecret = kRoomSecret;
    rooms.hookSecret = kHookSecret;
    rooms.pairingSecret = kPairingSecret;
    rooms.statsSeconds = 0;
    rooms.webSocketListen = "127.0.0.1:0";
    // Room to spare on a loaded machine: a link back after an 8 s blackout (noticed after the
    // link's 5 s time-out, retried each second) comes well within it, and a 15 s blackout cannot
    // come back before it ends, however slow the machine.
    rooms.seatGraceSeconds = 13;
    rooms_ = std::make_unique<rooms_server::RoomsServer>(rooms);
    EXPECT_TRUE(rooms_->Start(&error)) << error;
    roomsThread_ = std::thread([this] { rooms_->Run(); });
    matchmaker::Config mm;
    mm.listen = "127.0.0.1:0";
    mm.statsIntervalSeconds = 0;
    mm.webSocketListen = "127.0.0.1:0";
    mm.priorityAfterSeconds = priorityAfterSeconds;
    mm.pairingSecret = kPairingSecret;
    matchmaker_ = std::make_unique<matchmaker::Matchmaker>(mm);
    EXPECT_TRUE(matchmaker_->Start(&error)) << error;
    matchmakerThread_ = std::thread([this] { matchmaker_->Run(); });
  }
  ~Servers() {
    matchmaker_->Stop();
    StopRooms();
    matchmakerThread_.join();
    game_->Stop();
  }
  // Stops the room service (as an operator or a crash would, in the middle of duels).
  void StopRooms() {
    rooms_->Stop();
    if (roomsThread_.joinable()) roomsThread_.join();
  }
  int roomsPort() const { return rooms_->port(); }
  int matchmakerPort() const { return matchmaker_->port(); }
  int roomsWebSocketPort() const { return rooms_->webSocketPort(); }
  int matchmakerWebSocketPort() const { return matchmaker_->webSocketPort(); }
  const matchmaker::Counters& matchmakerCounters() const { return matchmaker_->counters(); }
  net::NetStats matchmakerNetStats() const { return matchmaker_->netStats(); }
  std::string gameUrl() const { return "http://127.0.0.1:" + std::to_string(game_->port()); }
  int gamePort() const { return game_->port(); }
  // What a game needs to find all three.
  std::string Environment() const {
    return "DRAVO_SERVER=" + gameUrl() + " DRAVO_ROOMS=127.0.0.1:" + std::to_string(rooms_->port()) +
           " DRAVO_MATCHMAKER=127.0.0.1:" + std::to_string(matchmaker_->port());
  }
  // The same, reaching the room service and the matchmaker over WebSocket, as the browser does.
  std::string WebSocketEnvironment() const {
    return WebSocketEnvironment(rooms_->webSocketPort());
  }
  // The same, reaching the room service's WebSocket port at `roomsPort` (a proxy before it).
  std::string WebSocketEnvironment(int roomsPort) const {
    return "DRAVO_SERVER=" + gameUrl() + " DRAVO_ROOMS=ws://127.0.0.1:" + std::to_string(roomsPort) +
           " DRAVO_MATCHMAKER=ws://127.0.0.1:" + std::to_string(matchmaker_->webSocketPort());
  }

 private:
  gameserver::SystemClock clock_;
  servers::HttpSettings http_;
  std::unique_ptr<gameserver::GameServer> game_;
  std::unique_ptr<rooms_server::RoomsServer> rooms_;
  std::unique_ptr<matchmaker::Matchmaker> matchmaker_;
  std::thread roomsThread_, matchmakerThread_;
};

struct Account {
  std::string device, id, token;
};

inline Account SignIn(httplib::Client& http, const std::string& device, const std::string& name) {
  auto r = http.Post("/signin", "device=" + device + "&name=" + name, "application/x-www-form-urlencoded");
  EXPECT_TRUE(r && r->status == 200);
  json::Value body = json::Parse(r ? r->body : "");
  return {device, body["playerId"].AsString(), body["token"].AsString()};
}

// A room ticket for the player, good for one sign-in to the room service.
inline std::string RoomTicket(int gamePort, const Account& a) {
  httplib::Client http("127.0.0.1", gamePort);
  auto r = http.Post("/roomTicket", {{"Authorization", "Bearer " + a.token}}, "", "application/x-www-form-urlencoded");
  EXPECT_TRUE(r && r->status == 200);
  return json::Parse(r ? r->body : "")["ticket"].AsString();
}

// The rating the game server keeps for a player, as the game's own authentication reads it.
inline rating::Rating Stored(httplib::Client& http, const Account& a) {
  auto r = http.Get("/authentication.php?user=" + a.id + "&username=", {{"Authorization", "Bearer " + a.token}});
  json::Value body = json::Parse(r ? r->body : "");
  return {std::stod(body["mu"].AsString("0")), std::stod(body["sigma"].AsString("0"))};
}

// A fresh saved state that signs in as `a` under `name`.
inline void Prepare(const std::filesystem::path& data, const Account& a, const std::string& name) {
  const std::string prefs = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + data.string();
  ASSERT_EQ(std::system((prefs + " signinDevice=" + a.device + " name=" + name + " >/dev/null").c_str()), 0);
}

}  // namespace duel_test
