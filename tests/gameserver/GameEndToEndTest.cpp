// The game program itself, headless, against the real game server on 127.0.0.1: the rankings
// button signs the player in, a survival run played to its death posts its score with the
// player's token, and another player then finds it on the day's board.
#include <filesystem>
#include <sstream>

#include "../support/GameProgram.h"
#include "ServerHarness.h"

namespace {

using test_support::Client;

// From the main menu: the rankings button (sign-in, then the leaderboards), back, survival with
// the bot fighting until careless taps from 40 s to 75 s get the fighter killed, then quit.
std::string SessionScript() {
  std::ostringstream s;
  s << R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":3,"click":"Leaderboards/BackButton"},)"
    << R"({"t":5,"click":"MainMenu/SurvivalButton"},)";
  int i = 0;
  for (double t = 40; t < 75; t += 0.15, ++i) {
    const int id = 20 + i % 2;
    s << R"({"t":)" << t << R"(,"touch":"down","x":)" << (i % 2 ? 1240 : 40) << R"(,"y":400,"id":)" << id << "},"
      << R"({"t":)" << t + 0.05 << R"(,"touch":"up","id":)" << id << "},";
  }
  s << R"({"t":90,"quit":true}])";
  return s.str();
}

class GameEndToEnd : public test_support::GameServerTest {};

TEST_P(GameEndToEnd, ASignedInRunPostsItsScoreToTheDaysBoard) {
  const auto server = StartServer();
  ASSERT_TRUE(server);
  const test_support::TempDir game("dravo-e2e-game");
  const std::string url = "http://127.0.0.1:" + std::to_string(server->port());
  ASSERT_EQ(std::system((std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (game.path() / "data").string() +
                         " --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null")
                            .c_str()),
            0);
  const json::Value dump = test_support::RunGame(
      game.path(), "--seed 4 --bot --bot-menus none " + test_support::ScriptOption(game.path(), SessionScript()),
      "DRAVO_SERVER=" + url);
  ASSERT_TRUE(dump["state"]["socialId"].IsString()) << "the rankings button signed in";
  const std::string id = dump["state"]["socialId"].AsString();
  const int best = dump["state"]["dailyHighScore"].AsInt();
  EXPECT_GT(best, 0) << "the run scored and was recorded as the day's best";
  EXPECT_EQ(dump["state"]["tempHighScore"].AsInt(), 0) << "nothing is held back for a later sign-in";

  Client client(server->port());
  const auto other = client.SignIn("another-device-of-someone-else-0123456789");
  const auto board = client.Board("/getDailyLeaderboardData.php", other);
  ASSERT_EQ(board.status, 200) << board.body;
  bool found = false;
  for (size_t i = 0; i < board.json.Size(); ++i) {
    if (board.json[i]["playerId"].AsString() != id) continue;
    found = true;
    EXPECT_EQ(board.json[i]["dailyHighScore"].AsString(), std::to_string(best));
  }
  EXPECT_TRUE(found) << board.body;
}

// The usage events of three runs: signed in with the server up, a whole run with it down, and a
// run against it again (at a new address, so the player signs in anew and gets the same player
// back): every event reaches the store once, with the player, in the order it happened.
TEST_P(GameEndToEnd, UsageEventsReachTheStoreOnceThroughARunWithTheServerDown) {
  auto server = StartServer();
  ASSERT_TRUE(server);
  const test_support::TempDir game("dravo-e2e-events");
  auto run = [&](const std::string& script, int port) {
    return test_support::RunGame(game.path(), "--seed 4 " + test_support::ScriptOption(game.path(), script),
                                 "DRAVO_SERVER=http://127.0.0.1:" + std::to_string(port) +
                                     " DRAVO_ROOMS=127.0.0.1:9 DRAVO_MATCHMAKER=127.0.0.1:9");
  };
  // The duel button opens the search (no room service answers here), which is cancelled.
  const std::string duelAndShop = R"({"t":4,"click":"MainMenu/DuelButton"},)"
                                  R"({"t":6,"click":"MainMenu/MultiplayerInfoPopup/CancelButton"},)"
                                  R"({"t":8,"click":"MainMenu/ShopButton"},)";
  // The first duel button of a player without a name asks for one; its OK goes on to the duel.
  const std::string named = R"({"t":4,"click":"MainMenu/DuelButton"},{"t":4.5,"click":"MainMenu/NameSetPopup/OkButton"},)"
                            R"({"t":6,"click":"MainMenu/MultiplayerInfoPopup/CancelButton"},)"
                            R"({"t":8,"click":"MainMenu/ShopButton"},)";
  const json::Value first = run(std::string(R"([{"t":1,"click":"MainMenu/RankingsButton"},)") +
                                    R"({"t":3,"click":"Leaderboards/BackButton"},)" + named + R"({"t":10,"quit":true}])",
                                server->port());
  ASSERT_TRUE(first["state"]["socialId"].IsString());
  const std::string id = first["state"]["socialId"].AsString();
  server.reset();
  // Nothing listens on port 9 (its own port, freed, could meanwhile go to another test's server).
  run(std::string("[") + duelAndShop + R"({"t":10,"quit":true}])", 9);
  ASSERT_TRUE(std::filesystem::exists(game.path() / "data" / "analytics-queue.json"));

  server = StartServer();
  ASSERT_TRUE(server);
  run(R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":6,"quit":true}])", server->port());
  auto store = Store();
  const auto profile = store->FindByPlayerId(id);
  ASSERT_TRUE(profile) << "the same installation signed in as the same player";
  std::vector<std::string> names;
  for (const auto& e : store->EventsOf(profile->account.key)) names.push_back(e.name);
  const std::vector<std::string> once = {"DuelButtonClicked", "ShopOpened"};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(names, expected);
}

DRAVO_ON_EVERY_STORE(GameEndToEnd);

}  // namespace
