// Two headless games with the built-in player duel each other through the real game server,
// room service and matchmaking server on 127.0.0.1: both reach the duel and count down from one
// stamp of the room's clock, fight the same waves in the same order, agree on the outcome and
// the new ratings, and the game server's stored ratings are the rating update of the values
// before the duel.
#include "../support/GameProgram.h"
#include "../support/TempDir.h"
#include "../support/UdpProxy.h"
#include "DuelHarness.h"
#include "platform/rating/TwoPlayerCalculator.h"

namespace {

using namespace duel_test;

std::vector<std::string> Waves(const json::Value& duel) {
  std::vector<std::string> out;
  for (size_t i = 0; i < duel["waves"].Size(); ++i) out.push_back(duel["waves"][i].AsString());
  return out;
}

// Two bots duel through `servers`, reaching them through `environment`, and everything the two
// games and the game server show of the duel agrees.
void DuelAndAgree(const Servers& servers, const std::string& environment) {
  httplib::Client http("127.0.0.1", servers.gamePort());
  const Account alda = SignIn(http, std::string(64, 'a'), "Alda"), brun = SignIn(http, std::string(64, 'b'), "Brun");
  const rating::Rating before[2] = {Stored(http, alda), Stored(http, brun)};
  const test_support::TempDir runA("dravo-duel-alda"), runB("dravo-duel-brun");
  Prepare(runA.path() / "data", alda, "Alda");
  Prepare(runB.path() / "data", brun, "Brun");

  // Game seconds: the games keep real time while they talk to the servers and race on after.
  const std::string args = "--bot --bot-menus duel --seconds 240 ";
  json::Value dumps[2];
  std::thread a([&] { dumps[0] = test_support::RunGame(runA.path(), args + "--seed 11", environment); });
  std::thread b([&] { dumps[1] = test_support::RunGame(runB.path(), args + "--seed 12", environment); });
  a.join();
  b.join();

  const json::Value& da = dumps[0]["duel"];
  const json::Value& db = dumps[1]["duel"];
  ASSERT_EQ(dumps[0]["scene"].AsInt(), 4);
  ASSERT_EQ(dumps[1]["scene"].AsInt(), 4);
  ASSERT_TRUE(da["results"]["shown"].AsBool() && db["results"]["shown"].AsBool()) << "both duels ended";
  // One "CountdownStart" stamp, on both.
  EXPECT_EQ(da["countDownStartTime"].AsDouble(), db["countDownStartTime"].AsDouble());
  for (const json::Value* d : {&da, &db})
    EXPECT_GE((*d)["gameStartTime"].AsDouble(), (*d)["countDownStartTime"].AsDouble() + 3.0);
  // The same waves in the same order; the one who fought longer saw more of them.
  std::vector<std::string> wa = Waves(da), wb = Waves(db);
  ASSERT_FALSE(wa.empty());
  const auto& shorter = wa.size() <= wb.size() ? wa : wb;
  const auto& longer = wa.size() <= wb.size() ? wb : wa;
  EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), longer.begin()));
  for (const auto& w : longer) EXPECT_EQ(w.size(), 43u) << w;
  // One result seen from both sides.
  const int outcome = da["results"]["outcome"].AsInt();
  EXPECT_EQ(db["results"]["outcome"].AsInt(), -outcome);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(da["players"][i]["score"].AsInt(), db["players"][1 - i]["score"].AsInt());
    EXPECT_EQ(da["players"][i]["rating"].AsInt(), db["players"][1 - i]["rating"].AsInt()) << "the same new ratings";
  }
  EXPECT_EQ(da["players"][0]["name"].AsString(), "Alda");
  EXPECT_EQ(da["players"][1]["name"].AsString(), "Brun");
  const int jades = outcome > 0 ? 5 : outcome < 0 ? 0 : 2;
  EXPECT_EQ(dumps[0]["wallet"]["jades"].AsInt(), jades);
  // The souls the results show are the souls paid (a fresh player had none).
  EXPECT_EQ(dumps[0]["wallet"]["souls"].AsInt(), da["soulsCollected"].AsInt());
  EXPECT_GT(da["soulsCollected"].AsInt(), 0);

  // The server settled the room from the master's final scores: the update of the values before.
  const Account again[2] = {SignIn(http, alda.device, "Alda"), SignIn(http, brun.device, "Brun")};
  const bool scored = da["players"][0]["score"].AsInt() + da["players"][1]["score"].AsInt() > 0;
  ASSERT_TRUE(scored) << "the bots always score before they stop";
  auto [na, nb] = rating::TwoPlayerCalculator().Rate(before[0], before[1], static_cast<rating::Outcome>(outcome));
  const rating::Rating after[2] = {Stored(http, again[0]), Stored(http, again[1])};
  EXPECT_NEAR(after[0].mu, na.mu, 1e-12);
  EXPECT_NEAR(after[0].sigma, na.sigma, 1e-12);
  EXPECT_NEAR(after[1].mu, nb.mu, 1e-12);
  EXPECT_NEAR(after[1].sigma, nb.sigma, 1e-12);
  // Both are on the week's duel board.
  auto board = http.Get("/getWeeklyLeaderboardData.php?playerId=" + again[0].id,
                        {{"Authorization", "Bearer " + again[0].token}});
  ASSERT_TRUE(board && board->status == 200);
  EXPECT_NE(board->body.find(alda.id), std::string::npos) << board->body;
  EXPECT_NE(board->body.find(brun.id), std::string::npos) << board->body;
}

TEST(DuelEndToEnd, TwoBotsMeetFightTheSameWavesAndAgreeOnTheResultAndTheRatings) {
  const test_support::TempDir dir("dravo-duel-e2e");
  Servers servers(dir.path());
  DuelAndAgree(servers, servers.Environment());
}

// The same duel over a bad link: datagrams to and from the room service and the matchmaker lost,
// duplicated, reordered and delayed.
TEST(DuelEndToEnd, ALossyDelayingLinkStillEndsTheDuelTheSameOnBothSides) {
  const test_support::TempDir dir("dravo-duel-e2e-lossy");
  Servers servers(dir.path());
  const test_support::UdpFaults faults{0.05, 0.05, 0.05, 30, 20};
  test_support::UdpProxy rooms(servers.roomsPort(), faults, 7), matchmaking(servers.matchmakerPort(), faults, 8);
  DuelAndAgree(servers, "DRAVO_SERVER=" + servers.gameUrl() + " DRAVO_ROOMS=127.0.0.1:" + std::to_string(rooms.port()) +
                            " DRAVO_MATCHMAKER=127.0.0.1:" + std::to_string(matchmaking.port()));
  EXPECT_GT(rooms.relayed(), 0u);
}

}  // namespace
