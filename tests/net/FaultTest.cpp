// The connection through a bad link: a relay that drops, delays, duplicates and reorders
// datagrams, and then goes dead.
#include <gtest/gtest.h>

#include "../support/UdpProxy.h"
#include "NetTestSupport.h"

namespace {

using net::ConnectionStatus;
using net::MessageKind;
using net_test::Count;
using net_test::FindStatus;
using net_test::ReadUntil;
using net_test::Received;

TEST(FaultTest, ABadLinkLosesNothingAndKeepsTheOrder) {
  net_test::Pair pair;
  test_support::UdpProxy proxy(pair.server.port(), {.drop = 0.1, .duplicate = 0.05, .reorder = 0.1, .delayMs = 2, .jitterMs = 10});
  pair.Open(proxy.port());
  constexpr int kMessages = 300;
  for (int i = 0; i < kMessages; ++i) {
    net::MessageWriter w;
    w.WriteInt32(i);
    w.WriteBool(i % 3 == 0);
    w.WriteString(std::string(static_cast<std::size_t>(i % 5) * 400, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(pair.toServer.Send(w));
    if (i % 10 == 0) pair.toClient.Send(w);
  }
  pair.toServer.Disconnect("bye");
  ASSERT_TRUE(ReadUntil(pair.server, pair.serverLog, [&] { return FindStatus(pair.serverLog, ConnectionStatus::Disconnected); }, std::chrono::seconds(60)));
  ASSERT_TRUE(ReadUntil(pair.client, pair.clientLog, [&] { return FindStatus(pair.clientLog, ConnectionStatus::Disconnected); }, std::chrono::seconds(60)));
  EXPECT_EQ(FindStatus(pair.serverLog, ConnectionStatus::Disconnected)->reason, "bye");

  int next = 0;
  for (const Received& r : pair.serverLog) {
    if (r.kind != MessageKind::Data) continue;
    net::MessageReader in(r.bytes);
    int i = in.ReadInt32();
    EXPECT_EQ(i, next);
    EXPECT_EQ(in.ReadBool(), i % 3 == 0);
    EXPECT_EQ(in.ReadString(), std::string(static_cast<std::size_t>(i % 5) * 400, static_cast<char>('a' + i % 26)));
    EXPECT_TRUE(in.ok());
    ++next;
  }
  EXPECT_EQ(next, kMessages);
  // The client's copies were sent while it was still open; those that left before its close
  // arrive in order (the rest the closing client no longer reads).
  int expected = 0;
  for (const Received& r : pair.clientLog) {
    if (r.kind != MessageKind::Data) continue;
    net::MessageReader in(r.bytes);
    EXPECT_EQ(in.ReadInt32(), expected);
    expected += 10;
  }
  EXPECT_GT(proxy.relayed(), 0u);
}

TEST(FaultTest, ADeadLinkIsReportedOnBothSidesWithinTheTimeOut) {
  // The game's settings: 5 s time-out, a ping every second.
  net_test::Pair pair;
  test_support::UdpProxy proxy(pair.server.port(), {});
  pair.Open(proxy.port());
  auto cut = std::chrono::steady_clock::now();
  proxy.SetBlackhole(true);
  ASSERT_TRUE(ReadUntil(pair.client, pair.clientLog, [&] { return FindStatus(pair.clientLog, ConnectionStatus::Disconnected); }, std::chrono::seconds(30)));
  ASSERT_TRUE(ReadUntil(pair.server, pair.serverLog, [&] { return FindStatus(pair.serverLog, ConnectionStatus::Disconnected); }, std::chrono::seconds(30)));
  EXPECT_EQ(FindStatus(pair.clientLog, ConnectionStatus::Disconnected)->reason, net::reasons::kTimedOut);
  EXPECT_EQ(FindStatus(pair.serverLog, ConnectionStatus::Disconnected)->reason, net::reasons::kTimedOut);
  // Not a timing check: only that the library neither gives up at once nor waits forever.
  EXPECT_GE(std::chrono::steady_clock::now() - cut, std::chrono::seconds(4));
  EXPECT_EQ(pair.client.ConnectionsCount(), 0);
  EXPECT_EQ(pair.server.ConnectionsCount(), 0);
}

}  // namespace
