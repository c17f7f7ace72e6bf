// Two instances of the room service on loopback: a room's name leads every player to the one
// instance that holds it, whichever instance they entered the lobby on and over UDP or WebSocket.
#include "RoomsHarness.h"
#include "servers/rooms/ConsistentHash.h"

namespace {

using namespace rooms_test;

// The first of "duel-0", "duel-1" ... that `hash` gives to `instance`.
std::string NameOn(const rooms_server::ConsistentHash& hash, int instance) {
  // The search has no upper bound: it ends only because the hash spreads names over all instances,
  // so `instance` must be a valid index into the list the hash was built from. Any other number
  // would loop forever.
  for (int i = 0;; ++i)
    if (hash.InstanceFor("duel-" + std::to_string(i)) == instance) return "duel-" + std::to_string(i);
}

TEST(RoomsClusterTest, PlayersFromEitherLobbyMeetOnTheInstanceThatHoldsTheRoom) {
  FakeGameServer game;
  // Both instances exist before the cluster list does, because the list is made of the addresses
  // they report. SetCluster then comes before Run, so neither serves a player without knowing the
  // other.
  Instance one(game), two(game);
  std::vector<std::string> list{one.address(), two.address()};
  std::string error;
  for (Instance* i : {&one, &two}) ASSERT_TRUE(i->server().SetCluster(list, i->address(), &error)) << error;
  one.Run();
  two.Run();
  // Built from the same list as the servers' own, so index 0 means `one` and index 1 means `two`.
  rooms_server::ConsistentHash hash(list);

  // The counters last across both passes. Each instance is `away` exactly once, which is why one
  // redirect is expected each time. The first pass's players go out of scope at its end, and their
  // room must be gone from `one` before the second pass counts rooms there.
  for (int holder : {0, 1}) {
    std::string room = NameOn(hash, holder);
    Instance& home = holder == 0 ? one : two;
    Instance& away = holder == 0 ? two : one;
    TestPlayer a("alda", away.port()), b("brun", home.port());
    // Set before signing in, so the value has to survive the change of instance to be seen by the
    // other player below.
    a.client.SetLocalPlayerProperties({{"isTeam1", true}}, false);
    SignInAndJoin(a, room);
    SignInAndJoin(b, room);
    ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("entered brun"); })) << ::testing::PrintToString(a.events);
    EXPECT_EQ(a.events, (std::vector<std::string>{"auth", "connected", "lobby", "created", "joined", "entered brun"}))
        << "the move to the other instance is the client's own business";
    EXPECT_EQ(home.server().stats().rooms, 1u);
    EXPECT_EQ(away.server().stats().rooms, 0u);
    EXPECT_EQ(away.server().stats().redirects, 1u);
    // Key 1 is the actor number of the first player in, here the one who created the room.
    EXPECT_EQ(rooms::Get<bool>(b.client.CurrentRoom()->players.at(1).customProperties, "isTeam1"), true)
        << "the player's properties moved with it";
    a.client.SetRoomProperties({{"team1Score", 4}}, false);
    ASSERT_TRUE(Until({&a, &b}, [&] { return b.Has("room team1Score=4") && a.client.HasServerTime(); }));
    EXPECT_NEAR(a.client.ServerTime(), b.client.ServerTime(), 0.05);
  }
}

// A browser on the wrong instance is sent to the WebSocket address of the one that holds the
// room, and meets a UDP player there; without the instances' WebSocket addresses it is refused
// that room with the reason rather than sent to a UDP port it cannot reach.
TEST(RoomsClusterTest, AWebSocketPlayerIsRedirectedToTheWebSocketAddressOfTheRoomsInstance) {
  FakeGameServer game;
  rooms_server::RoomsConfig config;
  // Port 0 lets the system pick a free port, so two instances can share this config.
  config.webSocketListen = "127.0.0.1:0";
  Instance one(game, config), two(game, config);
  const std::vector<std::string> list{one.address(), two.address()};
  const std::vector<std::string> webList{one.webSocketAddress(), two.webSocketAddress()};
  std::string error;
  // Only `one` learns the WebSocket addresses. It can therefore redirect a browser, while `two`
  // has nothing to offer one, which sets up the refusal at the end.
  ASSERT_TRUE(one.server().SetCluster(list, one.address(), &error, webList)) << error;
  ASSERT_TRUE(two.server().SetCluster(list, two.address(), &error)) << error;
  one.Run();
  two.Run();
  rooms_server::ConsistentHash hash(list);
  const std::string onTwo = NameOn(hash, 1), onOne = NameOn(hash, 0);

  TestPlayer web("alda", one.server().webSocketPort(), "", "ws://127.0.0.1"), udp("brun", two.port());
  SignInAndJoin(web, onTwo);
  SignInAndJoin(udp, onTwo);
  ASSERT_TRUE(Until({&web, &udp}, [&] { return web.Has("entered brun"); })) << ::testing::PrintToString(web.events);
  EXPECT_EQ(one.server().stats().redirects, 1u);
  EXPECT_EQ(two.server().stats().rooms, 1u);

  TestPlayer lost("cara", two.server().webSocketPort(), "", "ws://127.0.0.1");
  ASSERT_TRUE(Until({&lost}, [&] { return lost.client.IsConnectedAndReady(); }));
  lost.client.JoinLobby();
  ASSERT_TRUE(Until({&lost}, [&] { return lost.client.InLobby(); }));
  // True means only that the request went out; the refusal arrives later as a joinFailed event.
  ASSERT_TRUE(lost.client.JoinOrCreateRoom(onOne, {}));
  ASSERT_TRUE(Until({&lost}, [&] { return lost.events.back().rfind("joinFailed", 0) == 0; })) << ::testing::PrintToString(lost.events);
  EXPECT_NE(lost.events.back().find("not listed for WebSocket"), std::string::npos) << lost.events.back();
}

TEST(RoomsClusterTest, TheHashIsStableAndMovesLittleWhenAnInstanceIsAdded) {
  rooms_server::ConsistentHash two({"10.0.0.1:5055", "10.0.0.2:5055"});
  rooms_server::ConsistentHash swapped({"10.0.0.2:5055", "10.0.0.1:5055"});
  rooms_server::ConsistentHash three({"10.0.0.1:5055", "10.0.0.2:5055", "10.0.0.3:5055"});
  int moved = 0, counts[3] = {};
  const int kNames = 30000;
  for (int i = 0; i < kNames; ++i) {
    std::string name = "room-" + std::to_string(i);
    int before = two.InstanceFor(name), after = three.InstanceFor(name);
    // Compares addresses, not indexes, since the same instance has a different index in each list.
    EXPECT_EQ(two.instances()[before], swapped.instances()[swapped.InstanceFor(name)]) << "the list's order does not matter";
    // The first two entries are the same in both lists, so differing indexes mean a real move.
    if (before != after) {
      ++moved;
      EXPECT_EQ(after, 2) << "a name moves only to the new instance";
    }
    ++counts[after];
  }
  for (int c : counts) EXPECT_NEAR(c, kNames / 3, kNames / 3 * 0.2) << "the instances share the rooms";
  // About 10000 of 30000 names should move, give or take 2000. Taking a plain hash modulo the
  // instance count would move about 20000.
  EXPECT_NEAR(moved, kNames / 3, kNames / 3 * 0.2);
}

TEST(RoomsClusterTest, AClusterThatDoesNotNameThisInstanceIsRefused) {
  const struct {
    std::vector<std::string> instances;
    std::string self, authUrl;
    bool ok;
    // Comes last with a default, so rows without WebSocket addresses can omit it. When given, the
    // list must match `instances` in length and each entry needs a port.
    std::vector<std::string> webSocketInstances = {};
  } cases[] = {
      {{"10.0.0.1:5055", "10.0.0.2:5055"}, "10.0.0.2:5055", "http://10.0.0.9:8080/", true},
      {{"10.0.0.1:5055", "10.0.0.2:5055"}, "10.0.0.3:5055", "", false},
      {{"10.0.0.1:5055", "10.0.0.2"}, "10.0.0.1:5055", "", false},
      {{"10.0.0.1:0"}, "10.0.0.1:0", "", false},
      {{}, "", "ftp://10.0.0.9", false},
      {{"10.0.0.1:5055", "10.0.0.2:5055"}, "10.0.0.2:5055", "http://10.0.0.9:8080/", true, {"10.0.0.1:443", "10.0.0.2:443"}},
      {{"10.0.0.1:5055", "10.0.0.2:5055"}, "10.0.0.2:5055", "http://10.0.0.9:8080/", false, {"10.0.0.1:443"}},
      {{"10.0.0.1:5055", "10.0.0.2:5055"}, "10.0.0.2:5055", "http://10.0.0.9:8080/", false, {"10.0.0.1:443", "10.0.0.2"}},
  };
  for (const auto& c : cases) {
    rooms_server::RoomsConfig config;
    config.instances = c.instances;
    config.webSocketInstances = c.webSocketInstances;
    config.self = c.self;
    config.authUrl = c.authUrl;
    std::string error;
    EXPECT_EQ(rooms_server::FinishRoomsConfig(&config, &error), c.ok) << c.self << " " << error;
    // Every accepted row has the same authUrl, whose trailing slash must not be doubled in the
    // derived hook address.
    if (c.ok) EXPECT_EQ(config.hookUrl, "http://10.0.0.9:8080/roomHook");
    else EXPECT_FALSE(error.empty());
  }
}

}  // namespace
