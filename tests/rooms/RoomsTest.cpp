// The room service with real clients on loopback: sign-in, properties and their events, signed
// forwarding, the master client, the shared clock, remote calls, room objects for late joiners,
// rooms that vanish when empty, the client's paused dispatch, and the per-connection message limit.
#include <cmath>

#include "RoomsHarness.h"
#include "servers/common/RoomHook.h"

namespace {

using namespace rooms_test;

// Each test gets its own game server and service, so room names, actor numbers and counters start
// afresh. game_ has to be declared before instance_, whose initializer reads its port through
// url(); destruction runs the other way, so the service stops while the game server still answers.
class RoomsTest : public ::testing::Test {
 protected:
  RoomsTest() { instance_.Run(); }
  FakeGameServer game_;
  Instance instance_{game_};
};

TEST_F(RoomsTest, SignInIsRelayedToTheGameServerAndAFailureRefusesTheConnection) {
  TestPlayer alda("alda", instance_.port());
  TestPlayer eve("eve", instance_.port(), "token-alda");
  // Eve's two events are the refused sign-in and the disconnect after it. Waiting for the count
  // lets the checks below report what came instead if the lines differ.
  ASSERT_TRUE(Until({&alda, &eve}, [&] { return alda.Has("connected") && eve.events.size() >= 2; }))
      << ::testing::PrintToString(eve.events);
  EXPECT_EQ(alda.events, (std::vector<std::string>{"auth", "connected"})) << "the answer comes before the sign-in";
  EXPECT_EQ(rooms::Get<std::string>(alda.authAnswer, "mu"), "25");
  EXPECT_EQ(rooms::Get<std::string>(alda.authAnswer, "name"), "name of alda");
  EXPECT_EQ(alda.client.LocalPlayer().userId, "alda");
  ASSERT_EQ(eve.events.size(), 2u);
  // rfind with position 0 tests for a prefix, so the rest of the reason may change without
  // breaking the test.
  EXPECT_EQ(eve.events[0].rfind("authFailed ", 0), 0u);
  EXPECT_EQ(eve.events[1].rfind("disconnected authentication failed", 0), 0u);
  EXPECT_FALSE(eve.client.IsConnected());
  auto queries = game_.authQueries();
  // Both players sign in at once, so the query is searched for rather than expected at an index.
  // The whole line has to match, which also shows that no Authorization header came along: the
  // game server would have added " with a bearer token" to it.
  EXPECT_NE(std::find(queries.begin(), queries.end(), "alda name of alda ticket-alda"), queries.end());
}

// The client signs in with a room ticket the game server issues for each connection; with no
// player signed in to a game server there is none, and the client sends no sign-in at all.
TEST_F(RoomsTest, WithoutARoomTicketTheClientDoesNotSignIn) {
  // TestPlayer puts a ticket into its sign-in whatever it is given, so this test needs a bare
  // client and a listener of its own.
  struct Listener : rooms::RoomListener {
    std::vector<std::string> events;
    void OnCustomAuthenticationFailed(const std::string& reason) override { events.push_back("authFailed " + reason); }
    void OnDisconnected(const std::string&) override { events.push_back("disconnected"); }
  } listener;
  rooms::RoomClient client;
  client.AddListener(&listener);
  rooms::AuthValues auth;
  auth.AddParameter("user", "alda");
  client.SetAuthValues(auth);
  rooms::AppSettings settings;
  settings.port = instance_.port();
  // Connecting still returns true without a ticket; the refusal is told through the listener.
  ASSERT_TRUE(client.ConnectUsingSettings(settings, "1.0"));
  // The client is no TestPlayer and cannot go into the list, so the condition services it itself.
  ASSERT_TRUE(Until({}, [&] {
    client.Service();
    return listener.events.size() >= 2;
  }));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"authFailed no room ticket from the game server", "disconnected"}));
  EXPECT_TRUE(game_.authQueries().empty()) << "nothing reached the game server";
  client.RemoveListener(&listener);
}

TEST_F(RoomsTest, PropertiesReachEveryMemberAndFlaggedOnesAreForwardedSigned) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  a.client.SetLocalPlayerProperties({{"mu", 25.0f}, {"isTeam1", true}}, false);
  SignInAndJoin(a, "props");
  SignInAndJoin(b, "props");
  ASSERT_TRUE(Until({&a}, [&] { return a.Has("entered brun"); }));
  EXPECT_EQ(b.client.CurrentRoom()->players.at(1).customProperties.count("isTeam1"), 1u)
      << "properties set before joining arrive with the player";

  // The flag at the end asks for forwarding. Alda's forwarded change waits below until brun's
  // later, unflagged one has come through, which puts brun's player change first at the service
  // and lets the hooks be checked by index.
  b.client.SetLocalPlayerProperties({{"isTeam1", false}, {"isReady", false}}, true);
  b.client.SetRoomProperties({{"team2Score", 7}}, false);
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("room team2Score=7"); }));
  a.client.SetRoomProperties({{"team1Score", 9}, {"team2Score", 7}}, true);
  for (TestPlayer* p : {&a, &b})
    ASSERT_TRUE(Until({&a, &b}, [&] { return p->Has("room team1Score=9,team2Score=7"); })) << ::testing::PrintToString(p->events);
  EXPECT_TRUE(a.Has("player brun isReady=false,isTeam1=false"));
  EXPECT_TRUE(b.Has("player brun isReady=false,isTeam1=false")) << "the setter hears its own change too";
  EXPECT_EQ(rooms::Get<std::int32_t>(b.client.CurrentRoom()->customProperties, "team1Score"), 9);

  // Two forwarded changes, each saying who set what; the unflagged ones stay home.
  ASSERT_TRUE(Until({}, [&] { return game_.hooks().size() >= 2; }));
  auto hooks = game_.hooks();
  // The exact count is what shows that the unflagged team2Score change was not forwarded; a third
  // hook would fail here.
  ASSERT_EQ(hooks.size(), 2u);
  for (const auto& h : hooks) EXPECT_TRUE(h.signatureValid);
  const json::Value& player = hooks[0].body;
  EXPECT_EQ(player[room_hook::kEvent].AsString(), room_hook::kPlayerProperties);
  // Actor numbers follow the order of joining: alda is 1 and brun, who joined second, is 2.
  EXPECT_EQ(player[room_hook::kTarget].AsInt(), 2);
  const json::Value& room = hooks[1].body;
  EXPECT_EQ(room[room_hook::kEvent].AsString(), room_hook::kRoomProperties);
  EXPECT_EQ(room[room_hook::kActor].AsInt(), 1);
  EXPECT_EQ(room[room_hook::kRoomId].AsString(), a.client.CurrentRoom()->id);
  EXPECT_EQ(room[room_hook::kChanged]["team1Score"].AsInt(), 9);
  const json::Value& actors = room[room_hook::kActors];
  ASSERT_EQ(actors.Size(), 2u);
  EXPECT_EQ(actors[0][room_hook::kUser].AsString(), "alda");
  EXPECT_TRUE(actors[0][room_hook::kProperties]["isTeam1"].AsBool());
  EXPECT_EQ(actors[1][room_hook::kUser].AsString(), "brun");
  EXPECT_EQ(actors[1][room_hook::kRoomPropertiesSet]["team2Score"].AsInt(), 7) << "what brun set itself";
  // Alda's change repeated team2Score=7 next to team1Score=9, so the value counts as set by alda
  // too, though it was 7 already. Each member's list holds what that member sent, not who set a
  // key last.
  EXPECT_EQ(actors[0][room_hook::kRoomPropertiesSet]["team2Score"].AsInt(), 7);
}

TEST_F(RoomsTest, TheMasterRoleIsHandedOverOnRequestAndWhenTheMasterLeaves) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "master");
  SignInAndJoin(b, "master");
  EXPECT_TRUE(a.client.IsMasterClient());
  EXPECT_FALSE(b.client.IsMasterClient());

  // Brun asks for the role while alda still holds it, so the refusal has to come before the real
  // handover; the other way round brun would be entitled to ask.
  b.client.SetMasterClient(b.client.LocalPlayer().actorNumber);
  ASSERT_TRUE(Until({&a, &b}, [&] { return b.Has("refused only the master client hands the role over"); }));
  a.client.SetMasterClient(b.client.LocalPlayer().actorNumber);
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("master brun") && b.Has("master brun"); }));
  EXPECT_TRUE(b.client.IsMasterClient());
  EXPECT_FALSE(a.client.IsMasterClient());

  // Brun is the master by now, so this disconnect has to move the role as well as remove a member.
  b.client.Disconnect();
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("gone brun") && a.Has("master alda"); })) << ::testing::PrintToString(a.events);
  EXPECT_TRUE(a.client.IsMasterClient()) << "the one left takes over, so waves keep coming";
  EXPECT_EQ(a.client.CurrentRoom()->PlayerCount(), 1);
}

TEST_F(RoomsTest, BothClientsShareTheServiceClock) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  // A round trip above zero means that alda's client has had at least one ping answered.
  ASSERT_TRUE(Until({&a, &b}, [&] {
    return a.client.HasServerTime() && b.client.HasServerTime() && a.client.RoundTripSeconds() > 0;
  }));
  // Enough pings for the estimates to settle on a quiet round trip.
  Until({&a, &b}, [] { return false; }, 0.5);
  double last = 0;
  // Nothing is serviced inside the loop, so the clocks have to run on by themselves between
  // messages. The tolerance is 20 ms, for each client against the service and for the two against
  // each other; equal readings in a row are allowed, a smaller one is not.
  for (int i = 0; i < 200; ++i) {
    double server = instance_.server().ServerTime();
    double ta = a.client.ServerTime(), tb = b.client.ServerTime();
    EXPECT_NEAR(ta, server, 0.02);
    EXPECT_NEAR(ta, tb, 0.02);
    EXPECT_GE(ta, last) << "the clock never goes back";
    last = ta;
  }
}

TEST_F(RoomsTest, RemoteCallsRunAtOnceOnTheSenderAndWithTheSameStampOnEveryOther) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "rpc");
  // The object is made before brun joins, so both clients know the same view id and can each put a
  // handler on it.
  a.client.InstantiateRoomObject("DuelManager", {});
  ASSERT_TRUE(Until({&a}, [&] { return a.client.CurrentRoom()->objects.size() == 1; }));
  std::uint32_t view = a.client.CurrentRoom()->objects[0].viewId;
  SignInAndJoin(b, "rpc");
  for (TestPlayer* p : {&a, &b}) p->client.SetRpcHandler(view, [p](const rooms::RpcCall& call) { p->rpcs.push_back(call); });
  // Waits until alda has heard of brun, so brun is a member when the calls go out, and until
  // alda's clock is set, since the calls are stamped with it.
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.client.HasServerTime() && a.Has("entered brun"); }));

  double before = a.client.ServerTime();
  a.client.Rpc(view, "NewNpcWaveInfo", {std::string("..B.."), 1.25f});
  // Nothing is serviced between the call and this check, so only a handler run inside Rpc itself
  // can have filled the list.
  ASSERT_EQ(a.rpcs.size(), 1u) << "the sender's own call ran before Rpc returned";
  // A copy, not a reference: the next Rpc appends to a.rpcs, which may move its elements and leave
  // a reference dangling.
  const rooms::RpcCall mine = a.rpcs[0];
  EXPECT_GE(mine.serverTime, before);
  EXPECT_EQ(mine.sender, a.client.LocalPlayer().actorNumber);
  a.client.Rpc(view, "GameOver", {});
  ASSERT_TRUE(Until({&a, &b}, [&] { return b.rpcs.size() == 2; }));
  EXPECT_EQ(b.rpcs[0].method, "NewNpcWaveInfo");
  // Compared exactly, without a tolerance: the receiver gets the sender's stamp itself, not a
  // reading of its own clock.
  EXPECT_EQ(b.rpcs[0].serverTime, mine.serverTime) << "stamped once, at sending";
  EXPECT_EQ(b.rpcs[0].sender, mine.sender);
  EXPECT_EQ(std::get<std::string>(b.rpcs[0].args[0]), "..B..");
  EXPECT_EQ(std::get<float>(b.rpcs[0].args[1]), 1.25f);
  EXPECT_EQ(b.rpcs[1].method, "GameOver");
  EXPECT_EQ(a.rpcs.size(), 2u) << "the sender does not get its calls back";

  // Out of the room, the sender's own call still runs (a duel that lost its room must end).
  b.client.Disconnect();
  ASSERT_TRUE(Until({&b}, [&] { return !b.client.InRoom(); }));
  b.client.Rpc(view, "GameOver", {});
  // Checked without waiting: brun had two calls from alda, and the third is its own, run on the
  // spot.
  ASSERT_EQ(b.rpcs.size(), 3u);
  EXPECT_EQ(b.rpcs[2].method, "GameOver");
}

TEST_F(RoomsTest, ALateJoinerSeesTheRoomsObjectsAndProperties) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "late");
  a.client.InstantiateRoomObject("DuelManager", {1, 2, 0, 0, 0, 0, 1});
  a.client.InstantiateRoomObject("Other", {});
  a.client.SetRoomProperties({{"team1Score", 3}}, false);
  // View ids count up from 1 in the order of creation. Waiting for both the second object and the
  // score makes sure the service holds the full state before brun joins.
  ASSERT_TRUE(Until({&a}, [&] { return a.Has("object 2 Other") && a.Has("room team1Score=3"); }));
  EXPECT_TRUE(a.Has("object 1 DuelManager"));

  // A late joiner that pauses dispatch on joining (as the game does to load its scene) gets
  // the objects once it resumes.
  struct Pauser : rooms::RoomListener {
    rooms::RoomClient* client;
    // Runs during the dispatch of "joined" itself, so the object events queued behind it are held
    // even though they may have arrived already.
    void OnJoinedRoom() override { client->SetDispatchPaused(true); }
  } pauser;
  pauser.client = &b.client;
  b.client.AddListener(&pauser);
  SignInAndJoin(b, "late");
  Until({&b}, [] { return false; }, 0.2);
  EXPECT_FALSE(b.Has("object 1 DuelManager"));
  // Has to come off the client before the test ends: pauser is declared after b, so it is
  // destroyed first and the client would be left with a dangling pointer.
  b.client.RemoveListener(&pauser);
  b.client.SetDispatchPaused(false);
  ASSERT_TRUE(Until({&b}, [&] { return b.Has("object 2 Other"); }));
  auto joined = std::find(b.events.begin(), b.events.end(), "joined");
  // The object has to be the very next event after "joined", so pausing neither dropped nor
  // reordered anything in between.
  EXPECT_EQ(*(joined + 1), "object 1 DuelManager");
  const auto& objects = b.client.CurrentRoom()->objects;
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].pose.x, 1);
  EXPECT_EQ(objects[0].pose.y, 2);
  EXPECT_EQ(rooms::Get<std::int32_t>(b.client.CurrentRoom()->customProperties, "team1Score"), 3);
}

TEST_F(RoomsTest, PausedDispatchHoldsEventsInOrderUntilResumed) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "pause");
  SignInAndJoin(b, "pause");
  b.client.SetDispatchPaused(true);
  for (int i = 1; i <= 3; ++i) a.client.SetRoomProperties({{"team1Score", i}}, false);
  // Once alda has heard the third change, the service has handled all three. Brun is then serviced
  // for 0.2 s, so the missing event is held back by the pause and not by a lack of Service calls.
  ASSERT_TRUE(Until({&a}, [&] { return a.Has("room team1Score=3"); }));
  Until({&b}, [] { return false; }, 0.2);
  EXPECT_FALSE(b.Has("room team1Score=1"));
  EXPECT_TRUE(b.client.HasServerTime()) << "the clock keeps running while paused";
  b.client.SetDispatchPaused(false);
  ASSERT_TRUE(Until({&b}, [&] { return b.Has("room team1Score=3"); }));
  std::vector<std::string> scores;
  for (const auto& e : b.events)
    if (e.rfind("room ", 0) == 0) scores.push_back(e);
  // Comparing the whole list catches a lost, doubled or merged change as well as a wrong order;
  // merging would leave only team1Score=3.
  EXPECT_EQ(scores, (std::vector<std::string>{"room team1Score=1", "room team1Score=2", "room team1Score=3"}));
}

TEST_F(RoomsTest, ARoomVanishesWhenItsLastPlayerLeaves) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port());
  SignInAndJoin(a, "vanish");
  EXPECT_TRUE(a.Has("created"));
  // Gives the first room a property, so that the empty properties of the second one below prove
  // something.
  a.client.SetRoomProperties({{"team1Score", 5}}, false);
  SignInAndJoin(b, "vanish");
  EXPECT_FALSE(b.Has("created"));
  EXPECT_EQ(instance_.server().stats().rooms, 1u);
  // One member leaves and the other drops its connection: either way has to count as going, or the
  // room would stay at one member and never vanish.
  a.client.LeaveRoom();
  b.client.Disconnect();
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("left") && instance_.server().stats().rooms == 0; }));

  // Without this, the "joined" and "created" of the first visit would satisfy the checks below at
  // once.
  a.events.clear();
  rooms::RoomOptions options;
  options.maxPlayers = 2;
  ASSERT_TRUE(a.client.JoinOrCreateRoom("vanish", options));
  ASSERT_TRUE(Until({&a}, [&] { return a.Has("joined"); }));
  EXPECT_TRUE(a.Has("created")) << "a new room of the same name";
  EXPECT_TRUE(a.client.CurrentRoom()->customProperties.empty());
  // Numbering starts over with the new room, as does its master.
  EXPECT_EQ(a.client.LocalPlayer().actorNumber, 1);
}

TEST_F(RoomsTest, AFullRoomRefusesAThirdPlayer) {
  TestPlayer a("alda", instance_.port()), b("brun", instance_.port()), c("cato", instance_.port());
  SignInAndJoin(a, "full");
  SignInAndJoin(b, "full");
  ASSERT_TRUE(Until({&c}, [&] { return c.client.IsConnectedAndReady(); }));
  rooms::RoomOptions options;
  // The room took its limit of two from SignInAndJoin when alda made it, and alda and brun fill
  // it.
  options.maxPlayers = 2;
  c.client.JoinOrCreateRoom("full", options);
  // The check for an empty list comes first because back() on an empty vector is undefined.
  ASSERT_TRUE(Until({&c}, [&] { return !c.events.empty() && c.events.back().rfind("joinFailed", 0) == 0; }));
  EXPECT_EQ(c.events.back(), "joinFailed 1 the room is full");
  EXPECT_FALSE(c.client.InRoom());
}

// With next to no refill (a token every 1,000 s) a connection gets exactly its burst of messages,
// whatever it sends: the sign-in, the clock's pings and a flood of changes alike. The fraction of
// a token refilled meanwhile lets nothing more through.
TEST(RoomsLimitTest, AConnectionGetsExactlyItsBurstAndNoFractionOfAToken) {
  FakeGameServer game;
  rooms_server::RoomsConfig config;
  // These limits need a service of their own, so this test does not use the fixture. At 0.001
  // tokens a second even a minute adds only 0.06, far from a whole message.
  config.messageBurst = 30;
  config.messagesPerSecond = 0.001;
  Instance instance(game, config);
  instance.Run();
  TestPlayer a("alda", instance.port());
  SignInAndJoin(a, "flood");
  // Sixty changes are sure to overrun a burst of 30: if signing in and joining took 6 messages, 24
  // changes would pass and 36 be limited, and without those 6 still 30 would be.
  for (int i = 1; i <= 60; ++i) a.client.SetLocalPlayerProperties({{"n", i}}, false);
  ASSERT_TRUE(Until({&a}, [&] { return instance.server().stats().rateLimited >= 30; }, 10))
      << instance.server().stats().rateLimited << " of " << instance.server().stats().messagesIn << " limited";
  a.client.Disconnect();
  // With the session gone its counters stand still. Both numbers are then taken from one stats()
  // copy, so the difference is exactly what was let through, pings included.
  ASSERT_TRUE(Until({&a}, [&] { return instance.server().stats().sessions == 0; }));
  const auto stats = instance.server().stats();
  EXPECT_EQ(stats.messagesIn - stats.rateLimited, 30u) << stats.messagesIn << " in";
}

}  // namespace
