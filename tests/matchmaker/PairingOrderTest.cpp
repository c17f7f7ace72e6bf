// The order of pairing as the server applies it to what arrives in one pass: the loop starts only
// once every request below is in the messaging library's queue, in the order sent, so the first
// pass reads them all and the order alone decides who is paired.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "../support/UdpProxy.h"
#include "MatchmakerHarness.h"

namespace {

using mm_test::Eventually;
using mm_test::QuickConfig;
using mm_test::Searcher;

// A matchmaker whose loop waits for Run().
class Held {
 public:
  explicit Held(matchmaker::Config config) : server(config) {
    servers::SetLogQuiet(true);
    std::string error;
    EXPECT_TRUE(server.Start(&error)) << error;
  }
  ~Held() {
    server.Stop();
    if (loop.joinable()) loop.join();
  }
  void Run() {
    loop = std::thread([this] { server.Run(); });
  }
  // Sends the request and waits until the library has queued it, so the next one lands behind it.
  bool Request(Searcher& s, int priority) {
    const auto before = server.netStats().messagesReceived;
    return s.SendRequest(priority) && Eventually([&] { return server.netStats().messagesReceived > before; });
  }
  matchmaker::Matchmaker server;
  std::thread loop;
};

TEST(PairingOrderTest, AClaimedPriorityCountsNoHigherThanTheCap) {
  auto config = QuickConfig();
  config.maxPriority = 2;
  Held mm(config);
  Searcher w(mm.server.port()), v(mm.server.port()), x(mm.server.port());
  for (Searcher* s : {&w, &v, &x}) ASSERT_TRUE(s->WaitOpen());
  ASSERT_TRUE(mm.Request(w, 2));
  ASSERT_TRUE(mm.Request(v, 2));
  ASSERT_TRUE(mm.Request(x, 1'000'000));  // counts as 2, behind the two who came first
  mm.Run();
  auto rw = w.WaitRoom(), rv = v.WaitRoom();
  ASSERT_TRUE(rw && rv);
  EXPECT_EQ(rw->roomName, rv->roomName);
  ASSERT_TRUE(Eventually([&] { return mm.server.counters().waiting == 1; }));
  x.Poll();
  EXPECT_FALSE(x.room);
}

TEST(PairingOrderTest, PartnersOfQuietSearchersWaitOnAheadOfThoseAlreadyWaiting) {
  Held mm(QuickConfig());
  test_support::UdpProxy link(mm.server.port(), {});
  Searcher ghost1(link.port()), b1(mm.server.port()), ghost2(link.port()), b2(mm.server.port()), e(mm.server.port());
  for (Searcher* s : {&ghost1, &b1, &ghost2, &b2, &e}) ASSERT_TRUE(s->WaitOpen());
  // Paired in this order: ghost1 with b1, ghost2 with b2; e is left over.
  for (Searcher* s : {&ghost1, &b1, &ghost2, &b2, &e}) ASSERT_TRUE(mm.Request(*s, 0));
  link.SetBlackhole(true);
  // Past the quiet limit (3 s) within the 5 s time-out.
  ASSERT_TRUE(Eventually([&] { return ghost1.connection.quietMs() > 3300 && ghost2.connection.quietMs() > 3300; }));
  mm.Run();
  auto r1 = b1.WaitRoom(), r2 = b2.WaitRoom();
  ASSERT_TRUE(r1 && r2) << "b1 and b2 went back in front of e";
  EXPECT_EQ(r1->roomName, r2->roomName);
  EXPECT_EQ(mm.server.counters().quietReturns, 2u);
  ASSERT_TRUE(Eventually([&] { return mm.server.counters().waiting == 1; }));
  e.Poll();
  EXPECT_FALSE(e.room);
}

}  // namespace
