// A room service that shares the matchmaker's key makes and opens rooms only for the pair the
// matchmaker signed, and seats each player on the side its pass names, whatever it claims.
#include <algorithm>
#include <chrono>

#include "../support/UdpProxy.h"
#include "RoomsHarness.h"
#include "servers/common/Pairing.h"

namespace {

using namespace rooms_test;

constexpr const char* kPairingSecret = "pairing-secret-for-tests";

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class PairingTest : public ::testing::Test {
 protected:
  PairingTest() { instance_.Run(); }
  static rooms_server::RoomsConfig Paired() {
    rooms_server::RoomsConfig config;
    config.pairingSecret = kPairingSecret;
    return config;
  }
  // Signs in, shows `pass` and asks for `room`; the last event: "joined" or "joinFailed ...".
  std::string Enter(TestPlayer& p, const std::string& room, const std::string& pass, bool claimsTeam1) {
    p.client.SetLocalPlayerProperties({{"isTeam1", claimsTeam1}, {"pairing", pass}}, false);
    EXPECT_TRUE(Until({&p}, [&] { return p.Has("connected"); })) << ::testing::PrintToString(p.events);
    rooms::RoomOptions options;
    options.maxPlayers = 2;
    options.isVisible = false;
    p.client.JoinOrCreateRoom(room, options);
    EXPECT_TRUE(Until({&p}, [&] { return p.Has("joined") || p.events.back().rfind("joinFailed", 0) == 0; }));
    return p.Has("joined") ? "joined" : p.events.back();
  }
  static std::string Pass(const std::string& room, int side, std::int64_t ms = NowMs(),
                          const char* secret = kPairingSecret) {
    return servers::SignPairing(secret, room, side, ms);
  }
  static bool IsTeam1(const TestPlayer& p) {
    return rooms::Get<bool>(p.client.LocalPlayer().customProperties, "isTeam1").value_or(false);
  }
  FakeGameServer game_;
  Instance instance_{game_, Paired()};
};

TEST_F(PairingTest, ARoomIsMadeOnlyFromTheMatchmakersPass) {
  const struct {
    const char* what;
    std::string pass;
  } refused[] = {
      {"no pass", ""},
      {"a pass signed with another key", Pass("duel-1", 1, NowMs(), "a-guessed-secret")},
      {"a pass to another room", Pass("duel-2", 1)},
      {"a pass with its side changed", [] { auto p = Pass("duel-1", 2); p[p.find('.') + 1] = '1'; return p; }()},
      {"a pass three minutes old", Pass("duel-1", 1, NowMs() - 180'000)},
  };
  for (const auto& c : refused) {
    TestPlayer eve("eve", instance_.port());
    EXPECT_EQ(Enter(eve, "duel-1", c.pass, true).rfind("joinFailed", 0), 0u) << c.what;
    EXPECT_FALSE(eve.client.InRoom()) << c.what;
  }
  EXPECT_EQ(instance_.server().stats().rooms, 0u) << "no room was made";
}

TEST_F(PairingTest, EachPlayerSitsOnThePassesSideAndStaysThere) {
  TestPlayer alda("alda", instance_.port()), brun("brun", instance_.port()), eve("eve", instance_.port());
  const std::int64_t paired = NowMs();
  // Brun claims side 1 as well: the pass to side 2 decides.
  ASSERT_EQ(Enter(alda, "duel-9", Pass("duel-9", 1, paired), true), "joined");
  ASSERT_EQ(Enter(brun, "duel-9", Pass("duel-9", 2, paired), true), "joined");
  EXPECT_TRUE(IsTeam1(alda));
  ASSERT_TRUE(Until({&brun}, [&] { return brun.Has("player brun isTeam1=false"); })) << "told the side it was given";
  EXPECT_FALSE(IsTeam1(brun));
  ASSERT_TRUE(Until({&alda, &brun}, [&] { return alda.Has("entered brun"); }));
  EXPECT_EQ(rooms::Get<bool>(alda.client.CurrentRoom()->players.at(2).customProperties, "isTeam1"), false)
      << "the other member sees the side the pass gave";

  brun.client.SetLocalPlayerProperties({{"isTeam1", true}}, false);
  ASSERT_TRUE(Until({&brun}, [&] { return brun.events.back().rfind("refused", 0) == 0; }));
  EXPECT_FALSE(rooms::Get<bool>(alda.client.CurrentRoom()->players.at(2).customProperties, "isTeam1").value_or(true));

  // Brun leaves; the seat stays his: a copy of his pass seats nobody else, while he comes back.
  brun.client.LeaveRoom();
  ASSERT_TRUE(Until({&alda, &brun}, [&] { return alda.Has("gone brun"); }));
  EXPECT_EQ(Enter(eve, "duel-9", Pass("duel-9", 2, paired), false).rfind("joinFailed", 0), 0u);
  brun.events = {"connected"};
  EXPECT_EQ(Enter(brun, "duel-9", Pass("duel-9", 2, paired), false), "joined");
}

// A pass opens its room for a short while, but the player in the seat comes back whenever its
// link returns: a duel outlasts the pass. Taking a held seat back asks for neither a fresh pass
// nor a new sign-in: the seat token is the proof.
TEST(PairingAge, AnOldPassStillSeatsThePlayerWhoHoldsTheSeat) {
  FakeGameServer game;
  rooms_server::RoomsConfig config;
  config.pairingSecret = kPairingSecret;
  config.pairingMaxAgeSeconds = 1;
  Instance instance(game, config);
  instance.Run();
  test_support::UdpProxy proxy(instance.port(), {});
  TestPlayer alda("alda", proxy.port()), brun("brun", instance.port()), eve("eve", instance.port());
  const std::int64_t paired = NowMs();
  auto enter = [&](TestPlayer& p, int side) {
    p.client.SetLocalPlayerProperties({{"pairing", servers::SignPairing(kPairingSecret, "duel-old", side, paired)}}, false);
    EXPECT_TRUE(Until({&p}, [&] { return p.client.IsConnectedAndReady(); }));
    p.events.clear();
    rooms::RoomOptions options;
    options.maxPlayers = 2;
    p.client.JoinOrCreateRoom("duel-old", options);
    auto failed = [&] { return !p.events.empty() && p.events.back().rfind("joinFailed", 0) == 0; };
    EXPECT_TRUE(Until({&p}, [&] { return p.Has("joined") || failed(); }));
    return p.Has("joined") ? std::string("joined") : failed() ? p.events.back() : std::string();
  };
  ASSERT_EQ(enter(alda, 1), "joined");
  ASSERT_EQ(enter(brun, 2), "joined");
  // Once the pass has aged past its time (by the clock both share), someone else showing it
  // hears that it has expired.
  ASSERT_TRUE(Until({&alda, &brun, &eve}, [&] { return NowMs() - paired > 1500; }));
  EXPECT_NE(enter(eve, 1).find("expired"), std::string::npos);

  proxy.SetBlackhole(true);
  ASSERT_TRUE(Until({&alda, &brun}, [&] { return alda.client.IsReconnecting(); })) << ::testing::PrintToString(alda.events);
  proxy.SetBlackhole(false);
  ASSERT_TRUE(Until({&alda, &brun}, [&] { return !alda.client.IsReconnecting(); }));
  EXPECT_TRUE(alda.client.InRoom()) << ::testing::PrintToString(alda.events);
  EXPECT_FALSE(brun.Has("gone alda"));
  const auto auths = game.authQueries();
  EXPECT_EQ(std::count_if(auths.begin(), auths.end(), [](const std::string& q) { return q.rfind("alda ", 0) == 0; }), 1)
      << ::testing::PrintToString(auths);

  alda.client.LeaveRoom();
  ASSERT_TRUE(Until({&alda, &brun}, [&] { return alda.Has("left"); }));
  EXPECT_EQ(enter(alda, 1), "joined") << "back in the seat the pass gave";
}

}  // namespace
