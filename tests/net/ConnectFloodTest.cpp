// Requests to open a connection that never complete leave the slots to real clients: from one
// address past its allowance they take none, and from many addresses within theirs the
// handshakes waiting longest are given up to keep slots free. A client from another address
// connects through either flood, with the server's network thread and with its owner pumping
// it alike.
#include <gtest/gtest.h>

#include "../support/ConnectFlood.h"
#include "NetTestSupport.h"

namespace {

using net::ConnectionStatus;
using net_test::Received;
using net_test::Settings;

TEST(ConnectFloodTest, AFloodOfUnfinishedRequestsLeavesAnotherAddressItsConnection) {
  struct Case {
    const char* name;
    int sources;
    bool ownThread;
  };
  const Case cases[] = {
      {"one address, network thread", 1, true},
      {"one address, pumped", 1, false},
      {"forty addresses, pumped", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = Settings();
    // Few slots, so that a flood let through would fill them at once (in a few tens of
    // milliseconds) and hold them for the handshake's time-out; enough that the reserve kept free
    // outlives a real handshake many times over on a loaded machine (forty addresses within
    // their allowance still open 800 a second).
    settings.maxConnections = 256;
    settings.peersPerHost = 256;
    settings.connectsPerSecondPerAddress = 20;
    settings.connectBurstPerAddress = 20;
    settings.ownThread = c.ownThread;
    net::Server server(settings);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    std::vector<std::unique_ptr<test_support::ConnectFlood>> flood;
    for (int i = 0; i < c.sources; ++i)
      flood.push_back(std::make_unique<test_support::ConnectFlood>("127.0.1." + std::to_string(1 + i), server.port(),
                                                                    10'000 / c.sources));
    auto sent = [&] {
      std::uint64_t n = 0;
      for (auto& f : flood) n += f->sent();
      return n;
    };

    auto clientSettings = Settings();
    clientSettings.connectionTimeoutSeconds = 2;  // within the flood's run
    net::Client client(clientSettings);
    ASSERT_TRUE(client.Start());
    // The flood under way first.
    for (int i = 0; i < 2000 && sent() < 2000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    net::Connection connection = client.Connect("127.0.0.1", server.port());
    std::vector<Received> log;
    ReadUntil(server, log, [&] { return connection.status() != ConnectionStatus::Connecting; }, std::chrono::seconds(10));
    EXPECT_EQ(connection.status(), ConnectionStatus::Connected);
    for (auto& f : flood) f->Stop();
    EXPECT_GT(sent(), 1000u);
    net::NetStats stats = server.stats();
    EXPECT_GT(c.sources == 1 ? stats.droppedConnectRequests : stats.abandonedHandshakes, 100u) << "counted";
    client.Shutdown("done");
    server.Shutdown("done");
  }
}

// Keeping slots free for new handshakes must not cost a nearly full server its last players.
TEST(ConnectFloodTest, ANearlyFullServerStillTakesItsLastPlayers) {
  constexpr int kSlots = 32;
  auto settings = Settings();
  settings.maxConnections = kSlots;
  settings.peersPerHost = kSlots;
  settings.connectsPerSecondPerAddress = 100;
  settings.connectBurstPerAddress = 1000;
  net::Server server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  auto clientSettings = Settings();
  clientSettings.maxConnections = kSlots;
  net::Client client(clientSettings);
  ASSERT_TRUE(client.Start());
  std::vector<net::Connection> connections;
  for (int i = 0; i < kSlots; ++i) {
    connections.push_back(client.Connect("127.0.0.1", server.port()));
    std::vector<Received> log;
    ReadUntil(server, log, [&] { return connections.back().status() != ConnectionStatus::Connecting; });
    ASSERT_EQ(connections.back().status(), ConnectionStatus::Connected) << "player " << i + 1 << " of " << kSlots;
  }
  EXPECT_EQ(server.stats().abandonedHandshakes, 0u);
  client.Shutdown("done");
  server.Shutdown("done");
}

}  // namespace
