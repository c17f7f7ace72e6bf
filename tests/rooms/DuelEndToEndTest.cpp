// A duel's properties played through the room service settle on the real game server: the
// players sign in there, the service relays their room tickets, and the master's final scores reach
// the settlement as a signed hook carrying what each side published for itself.
#include "../support/TempDir.h"
#include "RoomsHarness.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/GameServer.h"

namespace {

using namespace rooms_test;

struct Account {
  std::string id, token;
};

// The values go into the form body unescaped, so they must be plain letters, digits and dashes.
// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
Account SignIn(httplib::Client& http, const std::string& device, const std::string& name) {
  auto r = http.Post("/signin", "device=" + device + "&name=" + name, "application/x-www-form-urlencoded");
  EXPECT_TRUE(r && r->status == 200);
  json::Value body = json::Parse(r ? r->body : "");
  return {body["playerId"].AsString(), body["token"].AsString()};
}

std::string RoomTicket(httplib::Client& http, const Account& p) {
  auto r = http.Post("/roomTicket", {{"Authorization", "Bearer " + p.token}}, "", "application/x-www-form-urlencoded");
  EXPECT_TRUE(r && r->status == 200);
  return json::Parse(r ? r->body : "")["ticket"].AsString();
}

TEST(DuelEndToEndTest, TheMastersFinalScoresSettleBothRatingsOnTheGameServer) {
  test_support::TempDir dir("dravo-rooms-duel");
  gameserver::Config config;
  config.roomAuthSecret = "room-auth-secret";
  config.roomHookSecret = "room-hook-secret";
  config.resetCheckSeconds = 0;
  config.threads = 4;
  config.dbConnections = 2;
  gameserver::SystemClock clock;
  servers::HttpSettings settings;
  gameserver::GameServer game(config, gameserver::OpenStore("sqlite:" + (dir / "game.sqlite").string(), 2), clock,
                              settings);
  std::string error;
  ASSERT_TRUE(game.Start(&error)) << error;
  std::string url = "http://127.0.0.1:" + std::to_string(game.port());
  httplib::Client http("127.0.0.1", game.port());
  Account alda = SignIn(http, "duel-end-to-end-device-alda-0123456789", "Alda");
  Account brun = SignIn(http, "duel-end-to-end-device-brun-0123456789", "Brun");

  Instance rooms(url, "room-auth-secret", "room-hook-secret");
  rooms.Run();
  TestPlayer a(alda.id, rooms.port(), RoomTicket(http, alda)), b(brun.id, rooms.port(), RoomTicket(http, brun));
  a.client.SetLocalPlayerProperties({{"isTeam1", true}, {"isReady", false}}, false);
  b.client.SetLocalPlayerProperties({{"isTeam1", false}, {"isReady", false}}, false);
  SignInAndJoin(a, "end-to-end");
  SignInAndJoin(b, "end-to-end");
  EXPECT_EQ(rooms::Get<std::string>(a.authAnswer, "name"), "Alda");
  EXPECT_EQ(rooms::Get<std::string>(b.authAnswer, "sigma"), "8.333333333333334");

  // Each side publishes its own score as it scores; the master then publishes both, forwarded.
  a.client.SetRoomProperties({{"team1Score", 12}}, false);
  b.client.SetRoomProperties({{"team2Score", 10}}, false);
  ASSERT_TRUE(Until({&a, &b}, [&] { return a.Has("room team2Score=10") && b.Has("room team1Score=12"); }));
  a.client.SetRoomProperties({{"team1Score", 12}, {"team2Score", 10}}, true);

  auto ratingOf = [&](const Account& p) {
    auto r = http.Get("/authentication.php?user=" + p.id + "&username=", {{"Authorization", "Bearer " + p.token}});
    json::Value body = json::Parse(r ? r->body : "");
    return rating::Rating{std::stod(body["mu"].AsString("0")), std::stod(body["sigma"].AsString("0"))};
  };
  ASSERT_TRUE(Until({&a, &b}, [&] { return ratingOf(alda).mu != 25.0; })) << "the duel was never settled";
  auto [winner, loser] = rating::TwoPlayerCalculator().Rate({25, 25.0 / 3}, {25, 25.0 / 3}, rating::Outcome::Win);
  EXPECT_EQ(ratingOf(alda).mu, winner.mu);
  EXPECT_EQ(ratingOf(brun).sigma, loser.sigma);
  // The sender counts a hook once the game server's answer is back, which can be after the
  // rating is committed.
  EXPECT_TRUE(Until({&a, &b}, [&] { return rooms.server().stats().hooksSent >= 1; }));
  EXPECT_EQ(rooms.server().stats().hooksSent, 1u);
  game.Stop();
}

}  // namespace
