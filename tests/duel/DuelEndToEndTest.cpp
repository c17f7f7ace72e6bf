// Two headless games with the built-in player duel each other through the real game server,
// room service and matchmaking server on 127.0.0.1: both reach the duel and count down from one
// stamp of the room's clock, fight the same waves in the same order, agree on the outcome and
// the new ratings, and the game server's stored ratings are the rating update of the values
// before the duel, also when one of them reaches the servers over WebSocket as a browser does.
// Duels that lose their link: a blackout within the seat's grace (or a WebSocket link reset)
// changes nothing of that, one past it ends that player's duel as lost while the other plays
// it out, and the room service stopped mid-fight ends both as lost and settles nothing.
#include "../support/GameProgram.h"
#include "../support/TcpProxy.h"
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

// What happens to a duel while it runs, given where each game writes its log.
using During = std::function<void(const std::filesystem::path& logA, const std::filesystem::path& logB)>;

struct DuelRun {
  std::array<json::Value, 2> dumps;
  std::array<Account, 2> accounts;
  std::array<rating::Rating, 2> before;  // as the game server kept them before the duel
};

// Two bots, Alda and Brun, duel through `servers`, each reaching them through its environment,
// while `during` does what it will to the duel.
DuelRun RunBoth(const Servers& servers, const std::string& environmentA, const std::string& environmentB,
                const During& during) {
  httplib::Client http("127.0.0.1", servers.gamePort());
  DuelRun run;
  run.accounts = {SignIn(http, std::string(64, 'a'), "Alda"), SignIn(http, std::string(64, 'b'), "Brun")};
  run.before = {Stored(http, run.accounts[0]), Stored(http, run.accounts[1])};
  const test_support::TempDir runA("dravo-duel-alda"), runB("dravo-duel-brun");
  Prepare(runA.path() / "data", run.accounts[0], "Alda");
  Prepare(runB.path() / "data", run.accounts[1], "Brun");

  // Game seconds: the games keep real time while they talk to the servers and race on after.
  const std::string args = "--bot --bot-menus duel --seconds 240 ";
  const auto logA = runA.path() / "log.txt", logB = runB.path() / "log.txt";
  std::thread a([&] { run.dumps[0] = test_support::RunGame(runA.path(), args + "--seed 11", environmentA, logA.string()); });
  std::thread b([&] { run.dumps[1] = test_support::RunGame(runB.path(), args + "--seed 12", environmentB, logB.string()); });
  if (during) during(logA, logB);
  a.join();
  b.join();
  return run;
}

// The ratings the game server keeps now.
std::array<rating::Rating, 2> StoredNow(const Servers& servers, const DuelRun& run) {
  httplib::Client http("127.0.0.1", servers.gamePort());
  // Signing in again gives fresh tokens (the games' sign-ins replaced the test's).
  const Account a = SignIn(http, run.accounts[0].device, "Alda"), b = SignIn(http, run.accounts[1].device, "Brun");
  return {Stored(http, a), Stored(http, b)};
}

// Two bots duel (as RunBoth) and everything the two games and the game server show of the duel
// agrees. Returns both games' dumps.
std::array<json::Value, 2> DuelAndAgree(const Servers& servers, const std::string& environmentA,
                                        const std::string& environmentB, const During& during = {}) {
  httplib::Client http("127.0.0.1", servers.gamePort());
  DuelRun run = RunBoth(servers, environmentA, environmentB, during);
  const Account alda = run.accounts[0], brun = run.accounts[1];
  const auto& before = run.before;
  const std::array<json::Value, 2>& dumps = run.dumps;

  const json::Value& da = dumps[0]["duel"];
  const json::Value& db = dumps[1]["duel"];
  EXPECT_EQ(dumps[0]["scene"].AsInt(), 4);
  EXPECT_EQ(dumps[1]["scene"].AsInt(), 4);
  EXPECT_TRUE(da["results"]["shown"].AsBool() && db["results"]["shown"].AsBool()) << "both duels ended";
  EXPECT_FALSE(da["connectionLost"].AsBool() || db["connectionLost"].AsBool());
  if (::testing::Test::HasFailure()) return dumps;
  // One "CountdownStart" stamp, on both.
  EXPECT_EQ(da["countDownStartTime"].AsDouble(), db["countDownStartTime"].AsDouble());
  for (const json::Value* d : {&da, &db})
    EXPECT_GE((*d)["gameStartTime"].AsDouble(), (*d)["countDownStartTime"].AsDouble() + 3.0);
  // The same waves in the same order; the one who fought longer saw more of them.
  std::vector<std::string> wa = Waves(da), wb = Waves(db);
  EXPECT_FALSE(wa.empty());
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
  EXPECT_TRUE(scored) << "the bots always score before they stop";
  if (!scored) return dumps;
  auto [na, nb] = rating::TwoPlayerCalculator().Rate(before[0], before[1], static_cast<rating::Outcome>(outcome));
  const rating::Rating after[2] = {Stored(http, again[0]), Stored(http, again[1])};
  EXPECT_NEAR(after[0].mu, na.mu, 1e-12);
  EXPECT_NEAR(after[0].sigma, na.sigma, 1e-12);
  EXPECT_NEAR(after[1].mu, nb.mu, 1e-12);
  EXPECT_NEAR(after[1].sigma, nb.sigma, 1e-12);
  // Both are on the week's duel board.
  auto board = http.Get("/getWeeklyLeaderboardData.php?playerId=" + again[0].id,
                        {{"Authorization", "Bearer " + again[0].token}});
  EXPECT_TRUE(board && board->status == 200);
  if (!board) return dumps;
  EXPECT_NE(board->body.find(alda.id), std::string::npos) << board->body;
  EXPECT_NE(board->body.find(brun.id), std::string::npos) << board->body;
  return dumps;
}

std::array<json::Value, 2> DuelAndAgree(const Servers& servers, const std::string& environment) {
  return DuelAndAgree(servers, environment, environment);
}

TEST(DuelEndToEnd, TwoBotsMeetFightTheSameWavesAndAgreeOnTheResultAndTheRatings) {
  const test_support::TempDir dir("dravo-duel-e2e");
  Servers servers(dir.path());
  DuelAndAgree(servers, servers.Environment());
}

// One player reaches the room service and the matchmaker over WebSocket (as a browser does),
// the other over UDP: they are paired, meet in one room and end the same duel alike.
TEST(DuelEndToEnd, AWebSocketPlayerAndAUdpPlayerDuelToTheSameSettledResult) {
  const test_support::TempDir dir("dravo-duel-ws");
  Servers servers(dir.path());
  DuelAndAgree(servers, servers.WebSocketEnvironment(), servers.Environment());
  const net::NetStats net = servers.matchmakerNetStats();
  // A search sent back to come again with a higher priority opens another connection.
  EXPECT_GE(net.webSocketsOpened, 1u);
  EXPECT_LT(net.webSocketsOpened, net.connectionsOpened);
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

// The environment of a game that reaches the room service at `roomsPort` (a proxy before it).
std::string ThroughRooms(const Servers& servers, int roomsPort) {
  return "DRAVO_SERVER=" + servers.gameUrl() + " DRAVO_ROOMS=127.0.0.1:" + std::to_string(roomsPort) +
         " DRAVO_MATCHMAKER=127.0.0.1:" + std::to_string(servers.matchmakerPort());
}

// Alda's link to the room service goes dark for `seconds` once her fight has begun.
During Blackout(test_support::UdpProxy& link, double seconds) {
  return [&link, seconds](const std::filesystem::path& logA, const std::filesystem::path&) {
    ASSERT_TRUE(test_support::WaitForLogLine(logA, "duel: the fight begins"));
    link.SetBlackhole(true);
    // The fault's own length, not a wait for a result.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    link.SetBlackhole(false);
  };
}

int JadesOf(int outcome) { return outcome > 0 ? 5 : outcome < 0 ? 0 : 2; }

// Longer than the link's time-out (5 s), so the link is given up for lost and taken up again.
TEST(DuelEndToEnd, ABlackoutWithinTheSeatsGraceAndTheDuelFinishesAsIfNothingHappened) {
  const test_support::TempDir dir("dravo-duel-e2e-blackout");
  Servers servers(dir.path());
  test_support::UdpProxy rooms(servers.roomsPort(), {});
  const auto dumps = DuelAndAgree(servers, ThroughRooms(servers, rooms.port()), servers.Environment(), Blackout(rooms, 8));
  EXPECT_TRUE(test_support::Logged(dumps[0], "room service: the seat is back")) << "the link was taken up again";
  EXPECT_TRUE(test_support::Logged(dumps[1], "duel: the opponent's link is down")) << "the opponent saw it reconnect";
  EXPECT_TRUE(test_support::Logged(dumps[1], "duel: the opponent's link is back"));
}

// The WebSocket player's link cut mid-fight (reset, as when a phone changes networks): it takes
// its held seat back over a new connection and the duel finishes as if nothing happened.
TEST(DuelEndToEnd, AWebSocketLinkCutMidFightTakesItsSeatBackAndTheDuelFinishes) {
  const test_support::TempDir dir("dravo-duel-ws-cut");
  Servers servers(dir.path());
  test_support::TcpProxy rooms(servers.roomsWebSocketPort());
  const During cut = [&rooms](const std::filesystem::path& logA, const std::filesystem::path&) {
    ASSERT_TRUE(test_support::WaitForLogLine(logA, "duel: the fight begins"));
    rooms.Cut();
  };
  const auto dumps = DuelAndAgree(servers, servers.WebSocketEnvironment(rooms.port()), servers.Environment(), cut);
  EXPECT_TRUE(test_support::Logged(dumps[0], "room service: the seat is back")) << "the link was taken up again";
  EXPECT_TRUE(test_support::Logged(dumps[1], "duel: the opponent's link is down"));
  EXPECT_TRUE(test_support::Logged(dumps[1], "duel: the opponent's link is back"));
  EXPECT_GE(rooms.accepted(), 2u);
}

TEST(DuelEndToEnd, ABlackoutPastTheSeatsGraceEndsThatDuelAsLostWhileTheOtherPlaysItOut) {
  const test_support::TempDir dir("dravo-duel-e2e-lost");
  Servers servers(dir.path());
  test_support::UdpProxy rooms(servers.roomsPort(), {});
  const DuelRun run = RunBoth(servers, ThroughRooms(servers, rooms.port()), servers.Environment(), Blackout(rooms, 15));
  const json::Value& lost = run.dumps[0]["duel"];
  const json::Value& stayed = run.dumps[1]["duel"];
  ASSERT_TRUE(lost["results"]["shown"].AsBool() && stayed["results"]["shown"].AsBool()) << "both duels ended";
  EXPECT_TRUE(lost["connectionLost"].AsBool());
  EXPECT_TRUE(test_support::Logged(run.dumps[0], "duel: the connection to the room service was lost"));
  EXPECT_FALSE(stayed["connectionLost"].AsBool()) << "the one left in the room plays the duel out";
  EXPECT_EQ(run.dumps[0]["wallet"]["jades"].AsInt(), JadesOf(lost["results"]["outcome"].AsInt()));
  EXPECT_EQ(run.dumps[1]["wallet"]["jades"].AsInt(), JadesOf(stayed["results"]["outcome"].AsInt()));
  // Settled from what the one who stayed published, its side's final and the other's last word.
  const int outcome = stayed["results"]["outcome"].AsInt();
  auto [brun, alda] = rating::TwoPlayerCalculator().Rate(run.before[1], run.before[0], static_cast<rating::Outcome>(outcome));
  const auto after = StoredNow(servers, run);
  EXPECT_NEAR(after[0].mu, alda.mu, 1e-12);
  EXPECT_NEAR(after[1].mu, brun.mu, 1e-12);
}

TEST(DuelEndToEnd, TheRoomServiceStoppedMidFightEndsBothDuelsAsLostAndSettlesNothing) {
  const test_support::TempDir dir("dravo-duel-e2e-stopped");
  Servers servers(dir.path());
  const DuelRun run = RunBoth(servers, servers.Environment(), servers.Environment(),
                              [&](const std::filesystem::path& logA, const std::filesystem::path& logB) {
                                ASSERT_TRUE(test_support::WaitForLogLine(logA, "duel: the fight begins"));
                                ASSERT_TRUE(test_support::WaitForLogLine(logB, "duel: the fight begins"));
                                servers.StopRooms();
                              });
  for (const json::Value& dump : run.dumps) {
    const json::Value& duel = dump["duel"];
    EXPECT_EQ(dump["scene"].AsInt(), 4);
    EXPECT_EQ(duel["state"].AsInt(), 5);
    EXPECT_TRUE(duel["results"]["shown"].AsBool());
    EXPECT_TRUE(duel["connectionLost"].AsBool());
    const int own = duel["players"][0]["score"].AsInt(), theirs = duel["players"][1]["score"].AsInt();
    EXPECT_EQ(duel["results"]["outcome"].AsInt(), own > theirs ? 1 : own < theirs ? -1 : 0) << "the scores as they stood";
    EXPECT_EQ(dump["wallet"]["jades"].AsInt(), JadesOf(duel["results"]["outcome"].AsInt()));
  }
  // Nothing was published once the service went: nothing is settled.
  const auto after = StoredNow(servers, run);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after[i].mu, run.before[i].mu);
    EXPECT_EQ(after[i].sigma, run.before[i].sigma);
  }
}

}  // namespace
