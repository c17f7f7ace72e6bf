#pragma once
// What the room service tests share: a stand-in game server (custom authentication and the
// hook receiver), a room service on a thread of its own, and players: a RoomClient with a
// listener that writes down every callback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/json/Document.h"
#include "platform/rooms/RoomClient.h"
#include "servers/rooms/RoomsServer.h"

namespace rooms_test {

inline constexpr const char* kAuthSecret = "auth-secret-for-tests";
inline constexpr const char* kHookSecret = "hook-secret-for-tests";

// Custom authentication that takes "token-<user>" as the user's token, and a hook receiver that
// keeps each hook with whether its signature held.
class FakeGameServer {
 public:
  FakeGameServer();
  ~FakeGameServer();
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  struct Hook {
    bool signatureValid;
    json::Value body;
  };
  std::vector<Hook> hooks() const;
  std::vector<std::string> authQueries() const;

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Hook> hooks_;
  std::vector<std::string> authQueries_;
};

// A room service on its own thread, pointed at `game`.
class Instance {
 public:
  explicit Instance(const FakeGameServer& game, rooms_server::RoomsConfig config = {})
      : Instance(game.url(), kAuthSecret, kHookSecret, config) {}
  Instance(const std::string& gameUrl, const std::string& authSecret, const std::string& hookSecret,
           rooms_server::RoomsConfig config = {});
  ~Instance();
  // Starts serving (after SetCluster, when there is one).
  void Run();
  rooms_server::RoomsServer& server() { return *server_; }
  int port() const { return server_->port(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
  std::string webSocketAddress() const { return "127.0.0.1:" + std::to_string(server_->webSocketPort()); }

 private:
  std::unique_ptr<rooms_server::RoomsServer> server_;
  std::thread thread_;
};

// One player: a client and the callbacks it received, in order, as short lines
// ("joined", "props room team1Score=5", ...).
class TestPlayer : public rooms::RoomListener {
 public:
  // `host`: "ws://127.0.0.1" reaches the service over WebSocket.
  TestPlayer(std::string user, int port, std::string token = "", std::string host = "127.0.0.1");
  ~TestPlayer() override;
  rooms::RoomClient client;
  std::vector<std::string> events;
  std::vector<rooms::RpcCall> rpcs;
  rooms::Properties authAnswer;
  std::string user;

  bool Has(const std::string& event) const;
  void OnConnectedToMaster() override { events.push_back("connected"); }
  void OnCustomAuthenticationResponse(const rooms::Properties& data) override;
  void OnCustomAuthenticationFailed(const std::string& reason) override { events.push_back("authFailed " + reason); }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnJoinRoomFailed(int code, const std::string& reason) override;
  void OnLeftRoom() override { events.push_back("left"); }
  void OnPlayerEnteredRoom(const rooms::Player& p) override { events.push_back("entered " + p.userId); }
  void OnPlayerLeftRoom(const rooms::Player& p) override { events.push_back("gone " + p.userId); }
  void OnMasterClientSwitched(const rooms::Player& p) override { events.push_back("master " + p.userId); }
  void OnRoomPropertiesUpdate(const rooms::Properties& changed) override;
  void OnPlayerPropertiesUpdate(const rooms::Player& target, const rooms::Properties& changed) override;
  void OnRoomObjectCreated(const rooms::RoomObject& object) override;
  void OnOperationRefused(const std::string& reason) override { events.push_back("refused " + reason); }
  void OnDisconnected(const std::string& reason) override { events.push_back("disconnected " + reason); }
};

// The text of a property change: "key=value" pairs joined by ",".
std::string Describe(const rooms::Properties& properties);

// Runs every player's Service until `done` holds; false after a generous bound (a bound, not a
// timing: a slow machine only makes the test slower).
bool Until(const std::vector<TestPlayer*>& players, const std::function<bool()>& done, double boundSeconds = 20);

// Signs the player in and joins `room` (created or not); fails the test otherwise.
void SignInAndJoin(TestPlayer& player, const std::string& room);

}  // namespace rooms_test
