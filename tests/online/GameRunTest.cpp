// The game itself (the dravo binary, headless) against a stand-in game server named by
// DRAVO_SERVER: it signs in from the rankings button, posts the survival score at game over with
// the player's token, and plays exactly the same run when the server is down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FakeGameServer.h"
#include "GameProcess.h"
#include "platform/json/Document.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using game_process::LogHas;
using game_process::RunGame;
using game_process::SkipTutorials;

// Starts at the main menu and presses the rankings button, which signs in.
json::Value SignInFromRankings(const fs::path& dir, const FakeGameServer& server) {
  // The temporary stream closes at the end of the statement, so the whole script is on disk before
  // the game starts and reads it.
  std::ofstream(dir / "rankings.json") << R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":3,"quit":true}])";
  return RunGame(dir, server.url(), "--seed 2 --script " + (dir / "rankings.json").string());
}

TEST(GameAgainstServer, SignsInFromRankingsAndPostsTheScoreAtGameOverWithItsToken) {
  const test_support::TempDir tmp("dravo-online-run");
  FakeGameServer server;
  const json::Value menu = SignInFromRankings(tmp.path(), server);
  // One sign-in exactly, which also makes LastToken the token this run was given.
  ASSERT_EQ(server.RequestsTo("/signin").size(), 1u);
  const std::string token = server.LastToken();
  EXPECT_EQ(menu["state"]["socialId"].AsString(), "p1");
  EXPECT_EQ(menu["scene"].AsInt(), 6) << "on to the leaderboards";
  const auto auth = server.RequestsTo("/authentication.php");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].Param("user"), "p1");
  EXPECT_EQ(auth[0].authorization, "Bearer " + token);
  EXPECT_FALSE(LogHas(menu, token)) << "the token never reaches the log";

  // Written into the saved state the first run left behind, so the fight starts both signed in and
  // past the tutorials.
  SkipTutorials(tmp.path());
  const json::Value fight = RunGame(tmp.path(), server.url(), "--scene 3 --seed 5 --seconds 15");
  // Checked before the posts, since the score goes out at game over: a fighter still standing
  // after 15 seconds would make the next check fail for the wrong reason.
  ASSERT_EQ(fight["fight"]["player"]["state"].AsInt(), 2) << "the fighter fell";
  const auto posts = server.RequestsTo("/dailyScorePost.php");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Param("playerId"), "p1");
  // The expected values come from the game's own dump, so the test holds whatever score this seed
  // leads to.
  EXPECT_EQ(posts[0].Param("score"), std::to_string(fight["survival"]["score"].AsInt()));
  EXPECT_EQ(posts[0].Param("multiplier"), std::to_string(fight["state"]["mastery"].AsInt()));
  const std::string items = posts[0].Param("itemsList");
  // Counts the separators that arrived: a semicolon taken for the end of a parameter would cut the
  // list short.
  EXPECT_EQ(std::count(items.begin(), items.end(), ';'), 5) << items;
  EXPECT_EQ(posts[0].authorization, "Bearer " + token);

  // The same run against a server that is down: the same fight, only the log differs.
  const json::Value offline = RunGame(tmp.path(), FakeGameServer::ClosedUrl(), "--scene 3 --seed 5 --seconds 15");
  // Compared as written JSON, so a difference in any value under these three keys fails.
  for (const char* part : {"fight", "survival", "wallet"})
    EXPECT_EQ(json::Write(offline[part]), json::Write(fight[part])) << part;
  EXPECT_TRUE(LogHas(offline, "POST /dailyScorePost.php failed")) << "the failure is logged";
}

TEST(GameAgainstServer, TheMainMenuTakesThePlayerDataAndPaysTheWeeklyRewardFirst) {
  const test_support::TempDir tmp("dravo-online-rewards");
  FakeGameServer server;
  SignInFromRankings(tmp.path(), server);
  // Set after the first run has ended, so only the menu run below can receive these rewards.
  server.Answer("/getPlayerData.php",
                {200, R"({"dailyHighScore":321,"dailyReward":"1;10","weeklyReward":"0;50","rating":1234,"duelIp":"",)"
                      R"("dailyRewardId":"d1","weeklyRewardId":"w1"})"});
  const json::Value menu = RunGame(tmp.path(), server.url(), "--scene 1 --seconds 2");
  const auto asked = server.RequestsTo("/getPlayerData.php");
  // The record spans both runs, so this also shows that the first, which began signed out, did not
  // ask for player data.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Param("playerId"), "p1");
  EXPECT_EQ(asked[0].Param("versionId"), "1");
  EXPECT_EQ(menu["state"]["dailyHighScore"].AsInt(), 321);
  EXPECT_EQ(menu["state"]["rating"].AsInt(), 1234);
  // A reward reads "type;amount": "0;50" is 50 souls, which end up as 100, and "1;10" is 10 jades,
  // which are credited once.
  EXPECT_EQ(menu["wallet"]["souls"].AsInt(), 100) << "the weekly reward's 50 souls, credited twice";
  EXPECT_EQ(menu["wallet"]["jades"].AsInt(), 0) << "the daily reward waits for the popup to close";
  const auto acks = server.RequestsTo("/ackReward");
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].Param("id"), "w1");

  // The game closed with the weekly popup up. The next run shows the daily reward saved behind
  // it, even from a server that no longer sends it, and the popup's button takes it.
  server.Answer("/getPlayerData.php", {200, R"({"dailyReward":"","weeklyReward":""})"});
  // The click waits until 1.5 seconds so that the answer has arrived and the popup is open by
  // then.
  std::ofstream(tmp / "ok.json") << R"([{"t":1.5,"click":"MainMenu/GotRewardPopup/OkButton"},{"t":2.5,"quit":true}])";
  const json::Value next = RunGame(tmp.path(), server.url(), "--scene 1 --script " + (tmp / "ok.json").string());
  EXPECT_EQ(next["wallet"]["jades"].AsInt(), 10);
  // Still 100: the weekly reward paid in the run before is not paid again.
  EXPECT_EQ(next["wallet"]["souls"].AsInt(), 100);
  EXPECT_EQ(next["popups"].Size(), 0u) << "taken, and nothing else pending";
  EXPECT_EQ(server.RequestsTo("/ackReward").back().Param("id"), "d1");
  // Two over both runs, w1 and then d1, so the second run did not acknowledge w1 again.
  EXPECT_EQ(server.RequestsTo("/ackReward").size(), 2u);
}

bool PopupOpen(const json::Value& dump, const std::string& name) {
  for (size_t i = 0; i < dump["popups"].Size(); ++i)
    if (dump["popups"][i].AsString() == name) return true;
  return false;
}

// Counts log entries, not occurrences: each comparison adds 0 or 1, even if the fragment stands
// twice in one message.
size_t LogCount(const json::Value& dump, const std::string& fragment) {
  size_t n = 0;
  for (size_t i = 0; i < dump["log"].Size(); ++i)
    n += dump["log"][i]["message"].AsString().find(fragment) != std::string::npos;
  return n;
}

// Each script asks for the server once and presses the retry button once, so a case makes two
// attempts. The first two cases name an address where the connection is expected to fail, and the
// third passes an empty one, which the game reports as no server configured.
TEST(GameAgainstServer, WithoutAServerTheRankingsAndTheDuelSaySoAndOfferARetry) {
  struct Case {
    const char* what;
    const char* server;
    const char* script;
  } cases[] = {
      {"unreachable, rankings", "http://127.0.0.1:9",
       R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":2,"click":"MainMenu/ConnectionNotice/RetryButton"},{"t":3,"quit":true}])"},
      {"unreachable, duel after the name", "http://127.0.0.1:9",
       R"([{"t":1,"click":"MainMenu/DuelButton"},{"t":1.5,"text":"Ayla"},{"t":1.6,"click":"MainMenu/NameSetPopup/OkButton"},
           {"t":2.5,"click":"MainMenu/ConnectionNotice/RetryButton"},{"t":3.5,"quit":true}])"},
      {"none set, rankings", "",
       R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":2,"click":"MainMenu/ConnectionNotice/RetryButton"},{"t":3,"quit":true}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so no saved name carries over: the duel script types one into
    // the name popup and relies on being asked for it.
    const test_support::TempDir tmp("dravo-online-unreachable");
    std::ofstream(tmp.path() / "script.json") << c.script;
    const json::Value dump = RunGame(tmp.path(), c.server, "--seed 2 --script " + (tmp.path() / "script.json").string());
    EXPECT_EQ(dump["scene"].AsInt(), 1) << "the player stays in the menu";
    EXPECT_TRUE(PopupOpen(dump, "ConnectionNotice")) << "the failure is on the screen";
    EXPECT_FALSE(PopupOpen(dump, "MultiplayerInfoPopup"));
    // The two messages belong to different cases, an unreachable server and none set, so their sum
    // lets one check serve the whole table.
    const size_t attempts = LogCount(dump, "sign-in failed") + LogCount(dump, "no game server is configured");
    EXPECT_EQ(attempts, 2u) << "the retry signs in again";
  }
}

}  // namespace
