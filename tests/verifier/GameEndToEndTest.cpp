// The whole way of a run, with nothing standing in: the game program headless signs in and plays
// a survival run to its death against the real game server, a verifier program beside it plays
// the run back, and the game sees its score go from being checked to placed on the day's board.
// Another player's game then watches that run from the leaderboards and from the main menu, and
// plays exactly what the replay plays; a copy of it with one input changed never counts.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/GameProgram.h"
#include "../support/WatchedRun.h"
#include "RunFixtures.h"
#include "servers/common/RunUpload.h"

namespace {

namespace fs = std::filesystem;
using test_support::Client;
using test_support::Player;
using test_support::Reply;

// A game that never gets what its script waits for is stopped, and its test fails, this long after.
constexpr const char* kWallBound = "timeout 240";

// From the main menu: the rankings button (sign-in, then the leaderboards), back, survival with
// the bot fighting until careless taps from 40 s to 75 s get the fighter killed, then the game
// over's check of the run until the server has placed it.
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
  s << R"({"after":" verified, placed ","quit":true}])";
  return s.str();
}

class GameRunsEndToEnd : public test_support::RunsTest {
 protected:
  // The verifier program beside the server for the whole case: the run's own clock runs faster
  // headless than a phone's, so it allows the run's length as clock skew.
  void StartVerifier() {
    verifierLog_ = dir_ / "verifier.log";
    verifier_ = test_support::StartVerifier(dbUrl_, "beside-the-server", verifierLog_.string(), 300);
  }
  void TearDown() override {
    if (verifier_ <= 0) return;
    kill(verifier_, SIGTERM);
    waitpid(verifier_, nullptr, 0);
  }

  json::Value Play(const fs::path& dir, const std::string& args, int port) {
    return test_support::RunGame(dir, args, "DRAVO_SERVER=http://127.0.0.1:" + std::to_string(port) + " " + kWallBound);
  }

  gameserver::SystemClock wall_;  // the game stamps its replay with the machine's clock
  pid_t verifier_ = 0;
  fs::path verifierLog_;
};

TEST_P(GameRunsEndToEnd, ARealRunIsVerifiedPlacedAndWatchedByAnotherPlayerAndAnAlteredCopyIsNot) {
  const auto server = StartServer(Config(), wall_);
  ASSERT_TRUE(server);
  StartVerifier();
  const int port = server->port();

  const test_support::TempDir game("dravo-e2e-game");
  ASSERT_EQ(std::system((std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (game.path() / "data").string() +
                         " --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null")
                            .c_str()),
            0);
  const json::Value dump = Play(
      game.path(), "--seed 4 --bot --bot-menus none " + test_support::ScriptOption(game.path(), SessionScript()), port);
  const std::string verifierSaid = "\nthe verifier's log:\n" + test_support::FileText(verifierLog_);
  ASSERT_TRUE(dump["state"]["socialId"].IsString()) << "the rankings button signed in" << verifierSaid;
  const std::string id = dump["state"]["socialId"].AsString();
  const json::Value& lastRun = dump["lastRun"];
  ASSERT_EQ(lastRun["status"].AsString(), "verified") << json::Write(lastRun) << verifierSaid;
  const std::string run = lastRun["run"].AsString();
  const int score = dump["survival"]["score"].AsInt();
  EXPECT_GT(score, 0);
  EXPECT_EQ(lastRun["score"].AsInt(), score);
  EXPECT_TRUE(test_support::Logged(dump, "runs: run " + run + " is being checked")) << "the game over said checking";
  EXPECT_EQ(lastRun["place"].AsInt(), 1);
  EXPECT_EQ(lastRun["text"].AsString(), "Placed 1st");

  Client client(port);
  const Player someone = client.SignIn("another-device-of-someone-else-0123456789");
  const json::Value row = DailyRow(client, someone, id);
  ASSERT_FALSE(row.IsNull()) << "the verified score is on the day's board";
  EXPECT_EQ(row["dailyHighScore"].AsString(), std::to_string(score));
  EXPECT_EQ(row["run"].AsString(), run);

  // The run as the game posted it, which the server keeps behind the row (the game's own file
  // goes on past the death, as long as its game over stays on the screen).
  const Reply kept = client.Get("/replay.php", {{"run", run}}, someone.token);
  ASSERT_EQ(kept.status, 200);
  const std::string document = servers::InflateReplay(kept.body).value_or("");
  const fs::path original = game / "posted.replay";
  std::ofstream(original, std::ios::binary) << document;

  // Another player's game watches the run behind that row, then the day's best from the main menu.
  const test_support::TempDir watcher("dravo-e2e-watcher");
  Play(watcher.path(),
       "--seed 2 " + test_support::ScriptOption(
                         watcher.path(), R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":3,"quit":true}])"),
       port);
  const std::string toTheEnd = R"({"after":"watch: the run has been played to its end","quit":true}])";
  const json::Value fromBoard =
      Play(watcher.path(),
           "--scene 6 --seed 3 " +
               test_support::ScriptOption(watcher.path(),
                                          R"([{"t":1,"click":"Leaderboards/Content/ListBoard/View/Grid/Row0"},)"
                                          R"({"t":2,"click":"Leaderboards/PlayerPopup/WatchButton"},)" +
                                              toTheEnd),
           port);
  EXPECT_TRUE(test_support::Logged(fromBoard, "watch: playing run " + run)) << json::Write(fromBoard["log"]);
  const json::Value fromMenu =
      Play(watcher.path(),
           "--seed 3 " + test_support::ScriptOption(watcher.path(), R"([{"t":1,"click":"MainMenu/BestRunButton"},)" +
                                                                        toTheEnd),
           port);
  EXPECT_TRUE(test_support::Logged(fromMenu, "watch: playing run " + run)) << json::Write(fromMenu["log"]);
  const json::Value played = test_support::PlayedBack(watcher.path(), original);
  {
    SCOPED_TRACE("watched from the leaderboards");
    test_support::ExpectWatchedAsPlayedBack(fromBoard, played);
  }
  {
    SCOPED_TRACE("watched from the main menu");
    test_support::ExpectWatchedAsPlayedBack(fromMenu, played);
  }

  // The same run with its careless tap on the left moved to the right, posted by a client as its own.
  const std::string altered = test_support::ReplaceFirst(document, R"("d",20,40)", R"("d",20,1240)");
  const Player cheat = client.SignIn("device-of-a-cheat-0123456789-0123456789");
  const Reply posted = test_support::PostRun(client, cheat, altered, score, row["itemsList"].AsString());
  ASSERT_EQ(posted.status, 200) << posted.body;
  const std::string copy = posted.json["run"].AsString();
  Reply status;
  EXPECT_TRUE(test_support::Eventually([&] {
    status = Status(client, cheat, copy);
    return status.json["status"].AsString() != "pending";
  })) << test_support::FileText(verifierLog_);
  EXPECT_EQ(status.json["status"].AsString(), "rejected") << status.body;
  EXPECT_EQ(status.json["reason"].AsString().rfind("different result", 0), 0u) << status.body;
  EXPECT_TRUE(DailyRow(client, someone, cheat.id).IsNull());
  EXPECT_EQ(client.Board("/getDailyLeaderboardData.php", someone).json.Size(), 1u);
}

DRAVO_ON_EVERY_STORE(GameRunsEndToEnd);

}  // namespace
