// Requests to open a connection that never complete, flooding from one address, take no
// connection slot past that address's allowance: a client from another address still connects
// through the flood, with the server's network thread and with its owner pumping it alike.
#include <gtest/gtest.h>

#include "../support/ConnectFlood.h"
#include "NetTestSupport.h"
#include "platform/net/PeerCore.h"

namespace {

using net::ConnectionStatus;
using net_test::Received;
using net_test::Settings;

TEST(ConnectFloodTest, AFloodFromOneAddressLeavesAnotherAddressItsConnection) {
  for (bool ownThread : {true, false}) {
    SCOPED_TRACE(ownThread ? "network thread" : "pumped");
    auto settings = Settings();
    // Few slots, so that a flood let through would fill them at once and hold them for the
    // handshake's time-out.
    settings.maxConnections = 32;
    settings.peersPerHost = 32;
    settings.connectsPerSecondPerAddress = 20;
    settings.connectBurstPerAddress = 20;
    settings.ownThread = ownThread;
    net::Server server(settings);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    test_support::ConnectFlood flood("127.0.0.2", server.port(), 10'000, net::detail::AppHash("Dravo-Test"));

    auto clientSettings = Settings();
    clientSettings.connectionTimeoutSeconds = 2;  // within the flood's run
    net::Client client(clientSettings);
    ASSERT_TRUE(client.Start());
    // The flood under way first.
    for (int i = 0; i < 2000 && flood.sent() < 2000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    net::Connection connection = client.Connect("127.0.0.1", server.port());
    std::vector<Received> log;
    ReadUntil(server, log, [&] { return connection.status() != ConnectionStatus::Connecting; }, std::chrono::seconds(10));
    EXPECT_EQ(connection.status(), ConnectionStatus::Connected);
    flood.Stop();
    EXPECT_GT(flood.sent(), 1000u);
    EXPECT_GT(server.stats().droppedConnectRequests, 1000u) << "counted";
    client.Shutdown("done");
    server.Shutdown("done");
  }
}

}  // namespace
