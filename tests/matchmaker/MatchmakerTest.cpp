// The matchmaker with real clients on loopback, speaking as the game does.
#include <gtest/gtest.h>

#include <set>

#include "../support/UdpProxy.h"
#include "MatchmakerHarness.h"
#include "servers/common/Pairing.h"

namespace {

using mm_test::Eventually;
using mm_test::QuickConfig;
using mm_test::Running;
using mm_test::Searcher;

// Runs three rounds against one server, so the counters checked at the end add up over all of
// them. Within a round both sides must agree on the room name and differ in isTeam1.
TEST(MatchmakerTest, TwoSearchersGetOneFreshRoomOnOppositeSides) {
  Running mm;
  std::set<std::string> names;
  for (int round = 0; round < 3; ++round) {
    Searcher a(mm.server.port()), b(mm.server.port());
    ASSERT_TRUE(a.WaitOpen());
    ASSERT_TRUE(b.WaitOpen());
    ASSERT_TRUE(a.SendRequest(0));
    ASSERT_TRUE(b.SendRequest(0));
    auto roomA = a.WaitRoom(), roomB = b.WaitRoom();
    ASSERT_TRUE(roomA && roomB) << "round " << round;
    EXPECT_EQ(roomA->roomName, roomB->roomName);
    EXPECT_NE(roomA->isTeam1, roomB->isTeam1);
    EXPECT_EQ(roomA->roomName.size(), 32u);
    EXPECT_EQ(roomA->roomName.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The set drops repeats, so its size reaches 3 only if no round reused an earlier name.
    names.insert(roomA->roomName);
    // The game closes with "bye" once it has the room.
    a.connection.Disconnect("bye");
    b.connection.Disconnect("bye");
    EXPECT_EQ(a.WaitClosed(), "bye");
    EXPECT_EQ(b.WaitClosed(), "bye");
  }
  EXPECT_EQ(names.size(), 3u) << "every pair gets a room of its own";
  // The server handles the disconnects on its own thread, so the count is polled until it falls to
  // 0 instead of being read once.
  EXPECT_TRUE(Eventually([&] { return mm.server.counters().connections == 0; }));
  EXPECT_EQ(mm.server.counters().pairs, 3u);
}

// With the key it shares with the room service and the game server, each side gets a pass to
// its own side of the room, and only to that; without it, the room message is as it always was.
TEST(MatchmakerTest, EachSideGetsThePassToItsSideOfTheRoom) {
  matchmaker::Config config = QuickConfig();
  config.pairingSecret = "pairing-secret-for-tests";
  for (bool signs : {true, false}) {
    // QuickConfig sets no pairingSecret, so the second pass of the loop runs a server without the
    // key.
    Running mm(signs ? config : QuickConfig());
    Searcher a(mm.server.port()), b(mm.server.port());
    ASSERT_TRUE(a.WaitOpen() && b.WaitOpen());
    ASSERT_TRUE(a.SendRequest(0) && b.SendRequest(0));
    auto roomA = a.WaitRoom(), roomB = b.WaitRoom();
    ASSERT_TRUE(roomA && roomB);
    if (!signs) {
      EXPECT_TRUE(roomA->pairing.empty() && roomB->pairing.empty());
      continue;
    }
    for (const auto& room : {*roomA, *roomB}) {
      auto pass = servers::ReadPairing(config.pairingSecret, room.roomName, room.pairing);
      // Must be an ASSERT: the next line dereferences the pass, which is empty when the text
      // doesn't verify for this secret and room name.
      ASSERT_TRUE(pass) << room.pairing;
      EXPECT_EQ(pass->side, room.isTeam1 ? 1 : 2);
    }
    // Both passes of a pair must carry the same time, so one can't be stamped separately from the
    // other.
    EXPECT_EQ(servers::ReadPairing(config.pairingSecret, roomA->roomName, roomA->pairing)->timeMs,
              servers::ReadPairing(config.pairingSecret, roomB->roomName, roomB->pairing)->timeMs);
    EXPECT_FALSE(servers::ReadPairing("another-secret", roomA->roomName, roomA->pairing));
  }
}

TEST(MatchmakerTest, ALoneSearcherIsSentBackWithPriorityAndServedOnItsReturn) {
  auto config = QuickConfig();
  // QuickConfig's 600 seconds would outlast the 20-second bound in WaitClosed, which would then
  // return nullopt and fail the comparison below.
  config.priorityAfterSeconds = 0.3;
  Running mm(config);
  auto lone = std::make_unique<Searcher>(mm.server.port());
  ASSERT_TRUE(lone->WaitOpen());
  lone->SendRequest(0);
  EXPECT_EQ(lone->WaitClosed(), "priority");
  EXPECT_FALSE(lone->room);
  EXPECT_EQ(mm.server.counters().priorityReturns, 1u);

  // Back with priority 1 (the order itself is the queue's test), it is served like anyone.
  lone = std::make_unique<Searcher>(mm.server.port());
  Searcher newcomer(mm.server.port());
  ASSERT_TRUE(lone->WaitOpen());
  ASSERT_TRUE(newcomer.WaitOpen());
  // The priority travels in the request itself; this is a new connection from a new client.
  lone->SendRequest(1);
  newcomer.SendRequest(0);
  auto a = lone->WaitRoom(), b = newcomer.WaitRoom();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->roomName, b->roomName);
}

TEST(MatchmakerTest, APairedConnectionLeftOpenIsClosedAfterTheGracePeriod) {
  auto config = QuickConfig();
  config.graceSeconds = 0.3;
  Running mm(config);
  Searcher a(mm.server.port()), b(mm.server.port());
  ASSERT_TRUE(a.WaitOpen() && b.WaitOpen());
  a.SendRequest(0);
  b.SendRequest(0);
  // Both rooms must have arrived before b leaves, so that a is already paired when it lingers.
  ASSERT_TRUE(a.WaitRoom() && b.WaitRoom());
  b.connection.Disconnect("bye");
  EXPECT_EQ(a.WaitClosed(), matchmaker::reasons::kMatched);
  EXPECT_EQ(b.WaitClosed(), "bye");
  // Only a counts here: b closed by itself, with its own reason, before the grace period could end
  // it.
  EXPECT_EQ(mm.server.counters().lingeringClosed, 1u);
}

TEST(MatchmakerTest, ClosingReasonsForWhatTheServerWillNotServe) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*configure)(matchmaker::Config&);
    int searchers;      // the last one's fate is checked
    bool lastSendsRequest;
    const char* reason;
  };
  const Case cases[] = {
      {"silent connection", [](matchmaker::Config& c) { c.requestTimeoutSeconds = 0.3; }, 1, false,
       matchmaker::reasons::kNoRequest},
      {"address over its rate", [](matchmaker::Config& c) { c.connectionBurstPerAddress = 2, c.connectionsPerSecondPerAddress = 0.01; },
       3, false, matchmaker::reasons::kRateLimited},
  };
  for (const Case& c : cases) {
    auto config = QuickConfig();
    c.configure(config);
    Running mm(config);
    std::vector<std::unique_ptr<Searcher>> searchers;
    for (int i = 0; i < c.searchers; ++i) {
      searchers.push_back(std::make_unique<Searcher>(mm.server.port()));
      // Waits for either outcome, since a refused searcher may close without ever opening.
      // Settling each one before starting the next also keeps the order: with a burst of 2 and
      // 0.01 connections per second, the third is the one over the limit.
      ASSERT_TRUE(searchers.back()->ReadUntil([&] { return searchers.back()->opened || searchers.back()->closed; }))
          << c.name;
    }
    if (c.lastSendsRequest) searchers.back()->SendRequest(0);
    EXPECT_EQ(searchers.back()->WaitClosed(), c.reason) << c.name;
  }
}

TEST(MatchmakerTest, AnotherApplicationIsRefusedAsItConnects) {
  Running mm;
  Searcher stranger(mm.server.port(), "Someone-Else");
  EXPECT_EQ(stranger.WaitClosed(), net::reasons::kWrongApp);
  // The refusal must come before the connection is ever reported as connected.
  EXPECT_FALSE(stranger.opened);
}

TEST(MatchmakerTest, StoppingClosesEveryConnectionWithItsReason) {
  // Held by pointer so that the reset below can stop the server and join its thread while the
  // searcher is still alive to read the reason.
  auto mm = std::make_unique<Running>();
  Searcher a(mm->server.port());
  ASSERT_TRUE(a.WaitOpen());
  a.SendRequest(0);
  // Makes sure the request is already queued, so the stop meets a waiting searcher and not one
  // still connecting.
  ASSERT_TRUE(Eventually([&] { return mm->server.counters().waiting == 1; }));
  mm.reset();
  EXPECT_EQ(a.WaitClosed(), matchmaker::reasons::kStopping);
}

// A searcher whose link dies while it waits still looks connected until the time-out; a
// newcomer must not be sent into a room with it.
TEST(MatchmakerTest, ASearcherGoneQuietIsNotPairedAndItsPartnerWaitsOn) {
  Running mm;
  // Only the ghost goes through the proxy; b and c connect directly, so cutting the link leaves
  // them untouched.
  test_support::UdpProxy link(mm.server.port(), {});
  Searcher ghost(link.port());
  ASSERT_TRUE(ghost.WaitOpen());
  ghost.SendRequest(0);
  ASSERT_TRUE(Eventually([&] { return mm.server.counters().waiting == 1; }));
  link.SetBlackhole(true);
  // Past the quiet limit (3 s, pinged every second), within the 5 s time-out.
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));

  Searcher b(mm.server.port());
  ASSERT_TRUE(b.WaitOpen());
  b.SendRequest(0);
  // Wait for the ghost to be turned away before c arrives, so that b is known to have stayed in
  // the queue without a partner.
  ASSERT_TRUE(Eventually([&] { return mm.server.counters().quietReturns == 1; }));
  Searcher c(mm.server.port());
  ASSERT_TRUE(c.WaitOpen());
  c.SendRequest(0);
  auto rb = b.WaitRoom(), rc = c.WaitRoom();
  ASSERT_TRUE(rb && rc);
  EXPECT_EQ(rb->roomName, rc->roomName);
  // A count of 1 shows that b and c are the only pair, and that the ghost never used up a room.
  EXPECT_EQ(mm.server.counters().pairs, 1u);
}

}  // namespace
