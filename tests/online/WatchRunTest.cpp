// Runs posted with their replays and watched from the leaderboards, the game as a process against
// a stand-in game server: a game over posts the score with the run's replay and shows where the
// server's check of it stands; a run that cannot be posted is held with its replay and posted at
// the next sign-in; another player watches the run from the leaderboards to its end exactly as
// its replay plays back, and however the watch ends their own saved state and files are as
// they were.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FakeGameServer.h"
#include "GameProcess.h"
#include "game/replay/ReplayFile.h"
#include "platform/json/Document.h"
#include "platform/web/Deflate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WatchedRun.h"

namespace {

namespace fs = std::filesystem;
using game_process::LogHas;
using game_process::RunGame;
using game_process::RunScript;

// The two seconds between the click and the quit leave time for the sign-in to reach the server,
// along with a held run if the directory has one.
constexpr const char* kSignIn = R"([{"t":1,"click":"MainMenu/RankingsButton"},{"t":3,"quit":true}])";

// From the main menu into a survival fight (or, `fromMenu` false, straight in the fight), a few
// taps to either side, then no more until the fighter falls; quits well after the game over.
std::string FightScript(bool fromMenu = true) {
  // The string is an open JSON array: each later piece starts with its own comma, and the return
  // adds the quit action and the closing bracket.
  std::string s = fromMenu ? R"([{"t":1,"click":"MainMenu/SurvivalButton"})" : R"([{"t":0.5,"key":"up","name":"Left"})";
  int i = 0;
  // From the menu the first tap waits until t = 4, so the fight can load; straight in the fight it
  // comes at 1.2. Steps of 0.37 give 28 taps, the last near 13.99, and steps of 0.6 give 22, the
  // last near 13.8.
  for (double t = fromMenu ? 4 : 1.2; t < 14; t += fromMenu ? 0.37 : 0.6, ++i) {
    const char* x = i % 2 ? "980" : "300";
    s += ",{\"t\":" + std::to_string(t) + ",\"touch\":\"down\",\"x\":" + x + ",\"y\":300,\"id\":0}";
    // The finger lifts 0.08 s after it lands, well before the next tap in either mode, so one
    // touch id is enough and two taps never overlap.
    s += ",{\"t\":" + std::to_string(t + 0.08) + ",\"touch\":\"up\",\"id\":0}";
  }
  // The quit comes about 16 s after the last tap: the fighter has to fall, and the run has to be
  // posted and its status asked for, within that time.
  return s + R"(,{"t":30,"quit":true}])";
}

// The sign-in outlives this process in `dir`, so a later run on the same directory starts signed
// in. Tests that want the score posted at game over call this before Fight.
json::Value SignIn(const fs::path& dir, const FakeGameServer& server) { return RunScript(dir, server.url(), kSignIn, "--seed 2"); }

json::Value Fight(const fs::path& dir, const FakeGameServer& server, bool fromMenu = true) {
  // This prepares the directory and so has to come before the game starts; the script's fixed
  // times expect a fight that begins at once.
  game_process::SkipTutorials(dir);
  // The seed is fixed for each way in, so the same taps meet the same fight. With `--scene 3` the
  // process starts in the fight, which is why that script has no menu click.
  return RunScript(dir, server.url(), FightScript(fromMenu), fromMenu ? "--seed 7" : "--seed 4 --scene 3");
}

// Undoes what the game does to a replay before posting it: inflate first, with the size capped at
// kMaxFileBytes, then parse. A failure at either step is recorded here with its error and gives an
// empty optional, so callers assert on the result before they dereference it.
std::optional<ReplayFile> Unpack(const std::string& body) {
  std::string error;
  const std::optional<std::string> text = web::Inflate(body, ReplayFile::kMaxFileBytes, error);
  EXPECT_TRUE(text) << error;
  // EXPECT_TRUE does not stop the function, so without this return the next line would dereference
  // an empty optional.
  if (!text) return std::nullopt;
  std::optional<ReplayFile> replay = ReadReplay(*text, error);
  EXPECT_TRUE(replay) << error;
  return replay;
}

TEST(RunPosts, AGameOverPostsTheScoreWithItsReplayAndShowsWhereTheCheckStands) {
  struct Case {
    const char* what;
    // `post` answers the score and `status` the later question about the run. Where the post is
    // not answered with 200, `status` stays empty, and the test does not look at status requests.
    FakeGameServer::Reply post, status;
    const char* expected;  // lastRun's status
    const char* text;      // what the game-over popup and the leaderboards say
    bool held;
    bool plainGet = false;  // the score goes again as the GET of old
  } cases[] = {
      {"verified", {200, R"({"run":"r7","status":"pending"})"}, {200, R"({"run":"r7","status":"verified","place":4})"},
       "verified", "Placed 4th", false},
      {"rejected", {200, R"({"run":"r7","status":"pending"})"},
       {200, R"({"run":"r7","status":"rejected","reason":"a different result"})"}, "rejected",
       "Rejected: a different result", false},
      {"another version", {409, R"({"error":"version","message":"update the game to rank this run"})"}, {},
       "refused", "Update the game to rank this run", false},
      {"server down", {503, "busy"}, {}, "held", "Posted at your next sign-in", true},
      {"a server that takes no replays", {404, "no such route"}, {}, "", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory and server for each case: a run held in the "server down" case would
    // otherwise be posted at the next case's sign-in and upset its request count.
    const test_support::TempDir tmp("dravo-run-post");
    FakeGameServer server;
    server.Answer("/dailyScorePost.php", c.post);
    server.Answer("/runStatus.php", c.status);
    // Signing in first is what makes the game over post the run; signed out, it would be held
    // without a request.
    SignIn(tmp.path(), server);
    const json::Value fight = Fight(tmp.path(), server);
    // State 2 is the fallen fighter. The checks below need a game over, so the case stops here if
    // the fighter is still standing.
    ASSERT_EQ(fight["fight"]["player"]["state"].AsInt(), 2) << "the fighter fell";
    const auto posts = server.RequestsTo("/dailyScorePost.php");
    // The 404 case expects two requests on the same route: the POST with the replay, then a GET
    // with the same score.
    ASSERT_EQ(posts.size(), c.plainGet ? 2u : 1u);
    EXPECT_EQ(posts[0].method, "POST");
    if (c.plainGet) {
      EXPECT_EQ(posts[1].method, "GET");
      for (const char* key : {"playerId", "score", "multiplier", "itemsList"})
        EXPECT_EQ(posts[1].Param(key), posts[0].Param(key)) << key;
    }
    EXPECT_EQ(posts[0].contentType, "application/x-dravo-replay");
    // The score has to agree in three places: the request's parameter, the game's own dump and the
    // summary inside the replay.
    EXPECT_EQ(posts[0].Param("score"), std::to_string(fight["survival"]["score"].AsInt()));
    const std::optional<ReplayFile> replay = Unpack(posts[0].body);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->summary.score, fight["survival"]["score"].AsInt()) << "the replay of this very run";
    EXPECT_GT(replay->summary.kills, 0) << "a run with input to replay";
    EXPECT_EQ(replay->reason, ReplayFile::EndReason::Death);
    EXPECT_EQ(fight["lastRun"]["status"].AsString(), c.expected);
    // Reading a missing `lastRun` gives empty strings, so the comparison of its status cannot tell
    // absent from blank. This line requires the entry to be absent when no status is expected, as
    // after the 404.
    EXPECT_EQ(fight.Contains("lastRun"), *c.expected != '\0');
    EXPECT_EQ(fight["lastRun"]["text"].AsString(), c.text);
    if (c.post.status == 200) {
      const auto asked = server.RequestsTo("/runStatus.php");
      // The number of status requests is left open; there has to be at least one, and it must
      // carry the id from the post's answer, r7.
      ASSERT_FALSE(asked.empty()) << json::Write(fight["log"]);
      EXPECT_EQ(asked[0].Param("run"), "r7");
    }
    // Of these answers only the 503 leaves the run on disk. After a refusal (409) or an unknown
    // route (404) nothing may be kept for a later post.
    EXPECT_EQ(fs::exists(tmp / "data/held-run"), c.held);
  }
}

TEST(RunPosts, ARunPlayedSignedOutIsHeldWithItsReplayAndPostedAtTheNextSignIn) {
  const test_support::TempDir tmp("dravo-run-held");
  FakeGameServer server;
  // The server would accept a post during the fight too, so the absence of a request shows that
  // the game did not send one.
  server.Answer("/dailyScorePost.php", {200, R"({"run":"r9","status":"pending"})"});
  const json::Value fight = Fight(tmp.path(), server);
  EXPECT_TRUE(server.RequestsTo("/dailyScorePost.php").empty()) << "nobody is signed in";
  EXPECT_EQ(fight["lastRun"]["status"].AsString(), "held");
  // The second half of the test depends on this file, so a missing one ends the test here.
  ASSERT_TRUE(fs::exists(tmp / "data/held-run"));

  // The game is started again: the run waits on disk, not in memory.
  const json::Value signedIn = SignIn(tmp.path(), server);
  // The same server saw both processes, so one request in total also means that the sign-in posted
  // the held run just once.
  const auto posts = server.RequestsTo("/dailyScorePost.php");
  ASSERT_EQ(posts.size(), 1u);
  // The id has to be the one obtained at the sign-in, since the run was played before there was
  // one.
  EXPECT_EQ(posts[0].Param("playerId"), signedIn["state"]["socialId"].AsString());
  // `fight` is the dump of the first process and the request came from the second, so a match
  // shows that the score survived the restart.
  EXPECT_EQ(posts[0].Param("score"), std::to_string(fight["survival"]["score"].AsInt()));
  const std::optional<ReplayFile> replay = Unpack(posts[0].body);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->summary.score, fight["survival"]["score"].AsInt());
  EXPECT_FALSE(fs::exists(tmp / "data/held-run")) << "the server has it now";
  EXPECT_EQ(signedIn["lastRun"]["status"].AsString(), "pending");
}

// Runs recorded once for the watching tests, as their games posted them: one played from the
// menus (the game data loaded long before the fight), one started straight in the fight (the
// data loaded inside the fight's own scene).
class WatchedRun : public testing::Test {
 protected:
  // Plays a whole game in a directory and against a server of its own, and returns the body it
  // posted, still compressed, so that `/replay.php` can serve it unchanged. Both are gone when it
  // returns.
  static std::string Record(bool fromMenu) {
    const test_support::TempDir tmp("dravo-watched-source");
    FakeGameServer server;
    server.Answer("/dailyScorePost.php", {200, R"({"run":"r1","status":"pending"})"});
    SignIn(tmp.path(), server);
    const json::Value fight = Fight(tmp.path(), server, fromMenu);
    EXPECT_GT(fight["survival"]["enemyKilled"].AsInt(), 0) << "a run with kills to replay";
    const auto posts = server.RequestsTo("/dailyScorePost.php");
    // The function returns a value, so it cannot use ASSERT; the return below guards the index
    // itself.
    EXPECT_EQ(posts.size(), 1u);
    return posts.empty() ? std::string() : posts[0].body;
  }
  // Each recording takes two game processes, so they are made once for the suite. The tests share
  // the two strings and must not change them.
  static void SetUpTestSuite() {
    posted_ = Record(true);
    straightIn_ = Record(false);
  }

  void SetUp() override {
    // The answers have to be in place before the sign-in below starts the game. The row's run id,
    // r1, is what the Watch button later asks `/replay.php` for, whichever recording is being
    // served.
    server.Answer("/getDailyLeaderboardData.php",
                  {200, R"([{"playerId":"someone","playerName":"Ayla","rating":"1000","dailyHighScore":"96",)"
                        R"("itemsList":"1;fist1;;;cape0;skin0","multiplier":"0","ranking":1,"totalCount":1,"run":"r1"}])"});
    server.Answer("/replay.php", {200, posted_, "application/x-dravo-replay"});
    // The watcher, signed in, with saved values of their own that the watched run does not have.
    SignIn(tmp.path(), server);
    // Written after the sign-in, into the data directory it leaves behind. The 777 souls are
    // checked by value after a watch, so a state lost or taken from the run would show.
    const std::string prefs = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (tmp / "data").string() +
                              " souls=777 jades=12 mastery=3 updatedPackItem0=2 >/dev/null";
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without these
    // values.
    ASSERT_EQ(std::system(prefs.c_str()), 0);
  }

  // Every file of the watcher's data directory, by path, with its bytes.
  std::map<std::string, std::string> Files() const {
    // The map is ordered by relative path, so comparing two snapshots finds added, removed and
    // changed files alike.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(tmp / "data")) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[fs::relative(e.path(), tmp / "data").string()] = bytes.str();
    }
    return files;
  }

  // From the leaderboards: the row's card, its Watch button, then `rest` (actions, comma first).
  json::Value Watch(const std::string& rest, const std::string& args = "") {
    // `rest` has to begin with a comma and contain the quit, because the array is closed straight
    // after it. Scene 6 is the leaderboards, so no menu steps are needed.
    return RunScript(tmp.path(), server.url(),
                     R"([{"t":1,"click":"Leaderboards/Content/ListBoard/View/Grid/Row0"},)"
                     R"({"t":2,"click":"Leaderboards/PlayerPopup/WatchButton"})" +
                         rest + "]",
                     "--scene 6 --seed 3 " + args);
  }

  static inline std::string posted_, straightIn_;
  test_support::TempDir tmp{"dravo-watcher"};
  FakeGameServer server;
};

TEST_F(WatchedRun, ItPlaysFromTheLeaderboardsToItsEndAsItsReplayPlaysBack) {
  // This run only opens the card and quits, to check that the button is offered before the watches
  // below rely on it.
  const json::Value card = RunScript(tmp.path(), server.url(),
                                     R"([{"t":1,"click":"Leaderboards/Content/ListBoard/View/Grid/Row0"},{"t":2,"quit":true}])",
                                     "--scene 6");
  EXPECT_TRUE(card["leaderboards"]["playerCard"]["watchOffered"].AsBool());
  EXPECT_EQ(card["leaderboards"]["rows"][0]["run"].AsString(), "r1");

  for (const std::string* body : {&posted_, &straightIn_}) {
    SCOPED_TRACE(body == &posted_ ? "played from the menus" : "started straight in the fight, watched on a larger screen");
    // Replaces the answer from SetUp, or from the previous pass, so that the same row leads to the
    // recording under test.
    server.Answer("/replay.php", {200, *body, "application/x-dravo-replay"});
    // The watcher's taps on the fight and its keys reach nothing of the run.
    const json::Value watched = Watch(R"(,{"after":"watch: playing run","touch":"down","x":300,"y":300,"id":5},
        {"after":"watch: playing run","key":"down","name":"Right"},{"after":"watch: playing run","touch":"up","id":5},
        {"after":"watch: playing run","touch":"down","x":1100,"y":650,"id":6},
        {"after":"watch: the run has been played to its end","quit":true})",
                                      body == &straightIn_ ? "--size 1600x900" : "");
    EXPECT_EQ(watched["watch"]["name"].AsString(), "Ayla");
    // The server keeps the requests of earlier passes, so the last one belongs to this watch.
    EXPECT_EQ(server.RequestsTo("/replay.php").back().Param("run"), "r1");

    std::string error;
    const std::optional<std::string> document = web::Inflate(*body, ReplayFile::kMaxFileBytes, error);
    ASSERT_TRUE(document) << error;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when PlayedBack reads it on the next line.
    std::ofstream(tmp / "run.replay", std::ios::binary) << *document;
    test_support::ExpectWatchedAsPlayedBack(watched, test_support::PlayedBack(tmp.path(), tmp / "run.replay"));
    EXPECT_TRUE(server.RequestsTo("/dailyScorePost.php").empty()) << "nothing of the watched run is posted";
  }
}

TEST_F(WatchedRun, TheWatchersSavedStateAndFilesAreAsTheyWereHoweverTheWatchEnds) {
  // The same scene and seed as Watch, but with nothing watched: its dump is what the watcher's
  // state should look like afterwards.
  const json::Value control = RunScript(tmp.path(), server.url(), R"([{"t":1,"quit":true}])", "--scene 6 --seed 3");
  // Taken after the control run, so files the game writes just by being started are already in the
  // snapshot.
  const auto before = Files();
  struct Case {
    const char* what;
    const char* rest;
    // False where the watch is left during the download: the log then has neither the line for
    // playing nor the one for the state put back.
    bool started;
  } cases[] = {
      {"the leave button while it plays",
       R"(,{"after":"watch: playing run","click":"SpectatorHud/Band/LeaveButton"})", true},
      {"the back key at double speed",
       R"(,{"after":"watch: playing run","click":"SpectatorHud/Band/SpeedButton"},
          {"after":"watch: double speed","key":"down","name":"Escape"})", true},
      {"the back key while paused",
       R"(,{"after":"watch: playing run","pause":true},{"after":"watch: paused","key":"down","name":"Escape"})", true},
      {"paused, resumed, played to the end, then left",
       R"(,{"after":"watch: playing run","pause":true},{"after":"watch: paused","pause":false},
          {"after":"watch: the run has been played to its end","click":"SpectatorHud/Band/LeaveButton"})", true},
      {"the back key once it is over",
       R"(,{"after":"watch: the run has been played to its end","key":"down","name":"Escape"})", true},
      {"the back key while it downloads", R"(,{"t":2,"key":"down","name":"Escape"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases leave the watch but do not quit, so the quit is added here, late enough for a run
    // to be played to its end first.
    const json::Value dump = Watch(std::string(c.rest) + R"(,{"t":1000,"quit":true})");
    EXPECT_EQ(LogHas(dump, "watch: playing run"), c.started);
    EXPECT_EQ(LogHas(dump, "watch: ended; the player's own state is back"), c.started);
    EXPECT_FALSE(dump.Contains("watch")) << "the watch is over";
    EXPECT_EQ(dump["scene"].AsInt(), 6) << "back on the leaderboards";
    for (const char* part : {"state", "wallet", "items", "equipped", "packs", "stones", "achievements"})
      EXPECT_EQ(json::Write(dump[part]), json::Write(control[part])) << part;
    // The parts above would also match if both dumps had lost the wallet, so one value known from
    // SetUp is checked outright.
    EXPECT_EQ(dump["wallet"]["souls"].AsInt(), 777);
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of the whole directory.
    EXPECT_TRUE(Files() == before) << "the data directory is as it was";
  }
  EXPECT_TRUE(server.RequestsTo("/dailyScorePost.php").empty());
  EXPECT_TRUE(server.RequestsTo("/events").empty()) << "no usage event of the watched run";
}

TEST_F(WatchedRun, ARunThatCannotBeWatchedSaysSoAndChangesNothing) {
  const json::Value control = RunScript(tmp.path(), server.url(), R"([{"t":1,"quit":true}])", "--scene 6 --seed 3");
  const auto before = Files();
  std::string error;
  // If the inflation fails, the empty text has no version to find and the ASSERT below stops the
  // test.
  std::string document = web::Inflate(posted_, ReplayFile::kMaxFileBytes, error).value_or("");
  // The searched text is 18 characters long, so `version` is the index of the value's first
  // character. When nothing is found, npos + 18 wraps round to 17, which a real match cannot give,
  // and the next line tests for exactly that.
  const size_t version = document.find("\"contentVersion\":\"") + 18;
  ASSERT_NE(version, std::string::npos + 18);
  // A version "abc" becomes "other abc": the document stays well formed and is refused for its
  // content, not as damaged.
  document.insert(version, "other ");
  struct Case {
    const char* what;
    FakeGameServer::Reply reply;
  } cases[] = {
      {"not kept", {404, "no replay"}},
      {"damaged", {200, posted_.substr(0, posted_.size() / 2), "application/x-dravo-replay"}},
      {"recorded with other content", {200, web::Deflate(document), "application/x-dravo-replay"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Answer("/replay.php", c.reply);
    // Quits on the log line of the refusal, so the dump is taken once the game has given its
    // answer.
    const json::Value dump = Watch(R"(,{"after":"cannot be watched","quit":true})");
    EXPECT_TRUE(LogHas(dump, "watch: run r1 cannot be watched"));
    EXPECT_FALSE(LogHas(dump, "watch: playing run"));
    bool told = false;
    // The notice may be anywhere in the list of popups, so the whole list is searched.
    for (size_t i = 0; i < dump["popups"].Size(); ++i) told = told || dump["popups"][i].AsString() == "ConnectionNotice";
    EXPECT_TRUE(told) << "the screen says so";
    EXPECT_EQ(dump["scene"].AsInt(), 6);
    for (const char* part : {"state", "wallet", "items", "equipped"})
      EXPECT_EQ(json::Write(dump[part]), json::Write(control[part])) << part;
    EXPECT_TRUE(Files() == before);
  }
}

}  // namespace
