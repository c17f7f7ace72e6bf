// What one player may make the room service hold: rooms it made that still stand (per session
// and per player, with a cap on how long an empty one is kept), one entry however often it
// rejoins a room, and properties within their size limits, refused with a reason; a joiner
// the room's state cannot be sent to is refused too.
#include "RoomsHarness.h"
#include "servers/common/RoomHook.h"

namespace {

using namespace rooms_test;

rooms_server::RoomsConfig Limited() {
  rooms_server::RoomsConfig config;
  config.maxRoomsPerSession = 2;
  config.maxRoomsPerPlayer = 3;
  config.maxEmptyRoomTtlMs = 300;
  config.messageBurst = 1000;
  return config;
}

class RoomsLimitsTest : public ::testing::Test {
 protected:
  RoomsLimitsTest() { instance_.Run(); }

  // Joins (or creates) `room`, asking to keep it empty for five minutes, and leaves it again
  // when it got in: "joined", or the refusal as the listener wrote it down.
  std::string Visit(TestPlayer& p, const std::string& room) {
    p.events.clear();
    rooms::RoomOptions options;
    options.maxPlayers = 2;
    options.emptyRoomTtlMs = 300'000;
    p.client.JoinOrCreateRoom(room, options);
    if (!Until({&p}, [&] { return p.Has("joined") || (!p.events.empty() && p.events.back().rfind("joinFailed", 0) == 0); }))
      return "no answer";
    if (!p.Has("joined")) return p.events.back();
    p.client.LeaveRoom();
    Until({&p}, [&] { return p.Has("left"); });
    return "joined";
  }

  FakeGameServer game_;
  Instance instance_{game_, Limited()};
};

TEST_F(RoomsLimitsTest, OnePlayerHoldsAFewRoomsAtOnceAndTheyGoWithinTheCappedTimeToLive) {
  const std::string kRefused = "joinFailed 5 this player holds as many rooms as it may";
  TestPlayer first("alda", instance_.port()), second("alda", instance_.port()), other("brun", instance_.port());
  for (TestPlayer* p : {&first, &second, &other}) ASSERT_TRUE(Until({p}, [&] { return p->client.IsConnectedAndReady(); }));
  EXPECT_EQ(Visit(first, "a1"), "joined");
  EXPECT_EQ(Visit(first, "a2"), "joined");
  EXPECT_EQ(Visit(first, "a3"), kRefused) << "the session's limit";
  EXPECT_EQ(Visit(second, "a3"), "joined");
  EXPECT_EQ(Visit(second, "a4"), kRefused) << "the player's limit, over both its sessions";
  EXPECT_EQ(Visit(second, "a1"), "joined") << "a room that stands is joined, not made";
  EXPECT_EQ(Visit(other, "b1"), "joined") << "another player is not held back";

  // Kept at most the service's cap, not the five minutes asked for: then the player may again.
  ASSERT_TRUE(Until({&first, &second, &other}, [&] { return instance_.server().stats().rooms == 0; }, 10));
  EXPECT_EQ(Visit(first, "a5"), "joined");
}

TEST_F(RoomsLimitsTest, APlayerWhoRejoinsIsListedOnceAndKeepsWhatItSetForTheRoom) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "churn");
  SignInAndJoin(b, "churn");
  b.client.SetRoomProperties({{"team2Score", 3}}, false);
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("room team2Score=3"); }));
  b.client.LeaveRoom();
  ASSERT_TRUE(Until({&b}, [&] { return b.Has("left"); }));
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Visit(b, "churn"), "joined") << i;
  rooms::RoomOptions options;
  options.maxPlayers = 2;
  b.client.JoinOrCreateRoom("churn", options);
  ASSERT_TRUE(Until({&b}, [&] { return b.client.InRoom(); }));
  a.client.SetRoomProperties({{"team1Score", 1}}, true);
  ASSERT_TRUE(Until({&a, &b}, [&] { return !game_.hooks().empty(); }));
  auto hooks = game_.hooks();
  const json::Value& actors = hooks.back().body[room_hook::kActors];
  ASSERT_EQ(actors.Size(), 2u);
  EXPECT_EQ(actors[1][room_hook::kUser].AsString(), "brun");
  EXPECT_TRUE(actors[1][room_hook::kPresent].AsBool());
  EXPECT_EQ(actors[1][room_hook::kActorNr].AsInt(), b.client.LocalPlayer().actorNumber);
  EXPECT_EQ(actors[1][room_hook::kRoomPropertiesSet]["team2Score"].AsInt(), 3);
}

TEST_F(RoomsLimitsTest, PropertiesPastTheirSizeLimitAreRefusedWithAReasonAndChangeNothing) {
  const std::string kilobyte(1000, 'x');
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  ASSERT_TRUE(Until({&a}, [&] { return a.client.IsConnectedAndReady(); }));
  // Before joining: what the player carries into a room.
  a.client.SetLocalPlayerProperties({{"p1", kilobyte}, {"p2", kilobyte}, {"p3", kilobyte}}, false);
  ASSERT_TRUE(Until({&a}, [&] { return a.Has("refused the player properties would exceed their size limit"); }));
  a.client.SetLocalPlayerProperties({{"p1", kilobyte}}, false);
  SignInAndJoin(a, "sizes");
  SignInAndJoin(b, "sizes");
  EXPECT_EQ(b.client.CurrentRoom()->players.at(1).customProperties.size(), 1u) << "the refused change never counted";

  a.events.clear();
  a.client.SetLocalPlayerProperties({{"p2", kilobyte}, {"p3", kilobyte}}, false);
  ASSERT_TRUE(Until({&a}, [&] { return a.Has("refused the player properties would exceed their size limit"); }));
  for (int i = 0; i < 9; ++i) b.client.SetRoomProperties({{"r" + std::to_string(i), kilobyte}}, false);
  ASSERT_TRUE(Until({&b}, [&] { return b.Has("refused the room properties would exceed their size limit"); }));
  b.client.SetRoomProperties({{"done", true}}, false);
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("room done=true"); }));
  EXPECT_FALSE(a.Has("player alda p2=" + kilobyte + ",p3=" + kilobyte));
  EXPECT_EQ(a.client.CurrentRoom()->customProperties.count("r8"), 0u);
  EXPECT_EQ(a.client.CurrentRoom()->customProperties.count("r7"), 1u);
}

// A room whose state no longer fits one message turns a joiner away with a reason, instead of
// adding it and sending nothing.
TEST_F(RoomsLimitsTest, AJoinerTheRoomsStateCannotBeSentToIsRefused) {
  constexpr std::size_t kObjects = 240;
  const std::string prefab(rooms::protocol::kMaxTextBytes, 'p');
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "crowded");
  for (std::size_t i = 0; i < kObjects; ++i) a.client.InstantiateRoomObject(prefab, {});
  ASSERT_TRUE(Until({&a}, [&] { return a.client.CurrentRoom()->objects.size() == kObjects; }));
  ASSERT_TRUE(Until({&b}, [&] { return b.client.IsConnectedAndReady(); }));
  rooms::RoomOptions options;
  options.maxPlayers = 2;
  b.client.JoinOrCreateRoom("crowded", options);
  ASSERT_TRUE(Until({&a, &b}, [&] { return b.Has("joined") || (!b.events.empty() && b.events.back().rfind("joinFailed", 0) == 0); }));
  EXPECT_EQ(b.events.back(), "joinFailed 5 the room holds more than a joining player can be sent");
  EXPECT_FALSE(a.Has("entered brun"));
}

}  // namespace
