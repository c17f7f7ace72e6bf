#pragma once
// A matchmaker in this process on a free loopback port, with short waits, and searchers that
// speak to it as the game does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/Client.h"
#include "platform/net/MatchmakingMessages.h"
#include "servers/common/Log.h"
#include "servers/matchmaker/Matchmaker.h"

namespace mm_test {

inline matchmaker::Config QuickConfig() {
  matchmaker::Config config;
  config.listen = "127.0.0.1:0";
  config.priorityAfterSeconds = 600;  // cases that test it lower it
  config.graceSeconds = 600;
  config.requestTimeoutSeconds = 600;
  config.statsIntervalSeconds = 0;
  config.connectionBurstPerAddress = 1000;
  return config;
}

class Running {
 public:
  explicit Running(matchmaker::Config config = QuickConfig()) : server(config) {
    servers::SetLogQuiet(true);
    std::string error;
    started = server.Start(&error);
    EXPECT_TRUE(started) << error;
    if (started) loop = std::thread([this] { server.Run(); });
  }
  ~Running() {
    server.Stop();
    if (loop.joinable()) loop.join();
  }
  matchmaker::Matchmaker server;
  bool started = false;
  std::thread loop;
};

// One player's side: a client of its own, its connection, and what arrived.
class Searcher {
 public:
  explicit Searcher(int port, const std::string& app = net::matchmaking::kAppIdentifier) : client(Settings(app)) {
    EXPECT_TRUE(client.Start());
    connection = client.Connect("127.0.0.1", port);
  }
  static net::PeerSettings Settings(const std::string& app) {
    net::PeerSettings s;
    s.appIdentifier = app;
    return s;
  }
  // Reads until connected; false when it closed instead or the bound passed.
  bool WaitOpen() {
    return ReadUntil([&] { return opened || closed; }) && opened;
  }
  bool SendRequest(int priority) {
    net::MessageWriter w;
    net::matchmaking::Write(w, net::matchmaking::SearchRequest{25.0, 5.0, priority});
    return connection.Send(w);
  }
  std::optional<net::matchmaking::RoomMessage> WaitRoom() {
    ReadUntil([&] { return room.has_value() || closed; });
    return room;
  }
  std::optional<std::string> WaitClosed(std::chrono::seconds bound = std::chrono::seconds(20)) {
    ReadUntil([&] { return closed; }, bound);
    return closed ? std::optional(reason) : std::nullopt;
  }
  // Reads what has arrived so far without waiting.
  void Poll() {
    ReadUntil([] { return true; });
    while (auto m = client.ReadMessage()) Take(*m);
  }
  template <class Done>
  bool ReadUntil(Done done, std::chrono::seconds bound = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (auto m = client.WaitMessage(std::chrono::milliseconds(5))) {
        Take(*m);
        client.Recycle(std::move(m));
      }
    }
    return true;
  }

  net::Client client;
  net::Connection connection;
  bool opened = false;
  bool closed = false;
  std::string reason;
  std::optional<net::matchmaking::RoomMessage> room;
  int otherData = 0;

 private:
  void Take(net::Message& m) {
    if (m.kind() == net::MessageKind::StatusChanged) {
      if (m.status() == net::ConnectionStatus::Connected) opened = true;
      if (m.status() == net::ConnectionStatus::Disconnected) closed = true, reason = m.reason();
      return;
    }
    auto parsed = net::matchmaking::ReadRoomMessage(m.reader());
    if (parsed && !room) room = parsed;
    else ++otherData;
  }
};

// Waits, within a generous bound, for `done` to hold.
template <class Done>
bool Eventually(Done done, std::chrono::seconds bound = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace mm_test
