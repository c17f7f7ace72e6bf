#pragma once
// Loopback fixtures for the messaging tests: settings, and reading a peer's queue into plain
// records until a condition holds or a generous bound passes (a bound, not a timing: a slow
// machine only makes the test slower).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Client.h"
#include "platform/net/MessageWriter.h"
#include "platform/net/Server.h"

namespace net_test {

struct Received {
  net::MessageKind kind;
  net::Connection connection;
  net::ConnectionStatus status;
  std::string reason;
  std::vector<std::uint8_t> bytes;
};

inline net::PeerSettings Settings(const std::string& app = "Dravo-Test") {
  net::PeerSettings settings;
  settings.appIdentifier = app;
  return settings;
}

// Reads `peer` into `log` until `done(log)` holds; false after `bound`.
inline bool ReadUntil(net::Peer& peer, std::vector<Received>& log, const std::function<bool()>& done,
                      std::chrono::seconds bound = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    auto message = peer.WaitMessage(std::chrono::milliseconds(5));
    if (!message) continue;
    log.push_back({message->kind(), message->connection(), message->status(), message->reason(),
                   {message->bytes().begin(), message->bytes().end()}});
    peer.Recycle(std::move(message));
  }
  return true;
}

inline int Count(const std::vector<Received>& log, net::MessageKind kind, net::ConnectionStatus status = {}) {
  int n = 0;
  for (const auto& r : log) n += r.kind == kind && (kind == net::MessageKind::Data || r.status == status);
  return n;
}

inline const Received* FindStatus(const std::vector<Received>& log, net::ConnectionStatus status) {
  for (const auto& r : log)
    if (r.kind == net::MessageKind::StatusChanged && r.status == status) return &r;
  return nullptr;
}

// A started server on a free loopback port, and a started client connected to it.
struct Pair {
  explicit Pair(net::PeerSettings serverSettings = Settings(), net::PeerSettings clientSettings = Settings())
      : server(serverSettings), client(clientSettings) {
    std::string error;
    EXPECT_TRUE(server.Start(&error)) << error;
    EXPECT_TRUE(client.Start(&error)) << error;
  }
  // Connects and waits until both sides report the connection open.
  void Open(int port = 0) {
    toServer = client.Connect("127.0.0.1", port ? port : server.port());
    ASSERT_TRUE(ReadUntil(client, clientLog, [&] { return FindStatus(clientLog, net::ConnectionStatus::Connected); }));
    ASSERT_TRUE(ReadUntil(server, serverLog, [&] { return FindStatus(serverLog, net::ConnectionStatus::Connected); }));
    toClient = FindStatus(serverLog, net::ConnectionStatus::Connected)->connection;
  }
  net::Server server;
  net::Client client;
  net::Connection toServer, toClient;
  std::vector<Received> clientLog, serverLog;
};

}  // namespace net_test
