/*
 * Makes real runs by starting the game program, then redates, posts and verifies them for the
 * tests. Recorded yields a document, score and equipment once per seed and length; Fresh sets the
 * document's start against the server's clock, PostRun compresses and sends it, and VerifyQueued
 * works through the queue in this process. The order matters: a posted run is pending, and its
 * score counts only after a verifier has been through. StartVerifier runs the separate program
 * instead, and its caller has to stop and reap it.
 */
#include "RunFixtures.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/playback/Playback.h"
#include "app/verifier/Verifier.h"
#include "platform/content/ContentHash.h"
#include "platform/engine/Log.h"
#include "servers/common/RunUpload.h"

namespace test_support {

std::string AssetsDir() { return DRAVO_ASSETS_DIR; }

pid_t StartVerifier(const std::string& dbUrl, const std::string& id, const std::string& log, int clockSkewSeconds) {
  const std::string skew = std::to_string(clockSkewSeconds);
  const pid_t pid = fork();
  // The child redirects its streams first, since they stay redirected across execl. `_exit(127)`
  // is reached only when execl fails, and ends the child without running the test process's exit
  // handlers or going on with its tests.
  if (pid == 0) {
    const std::string bin = std::string(DRAVO_BIN_DIR) + "/dravo-verifier";
    freopen(log.c_str(), "w", stderr);
    freopen("/dev/null", "w", stdout);
    execl(bin.c_str(), bin.c_str(), "--db", dbUrl.c_str(), "--id", id.c_str(), "--lease-seconds", "2",
          "--clock-skew-seconds", skew.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

const RecordedRun& Recorded(int seed, int seconds) {
  // A std::map never moves its elements, so references handed out earlier stay valid as more runs
  // are added. The entry is made before the recording, so a run that failed is returned as it
  // stands and not tried again.
  static std::map<std::pair<int, int>, RecordedRun> made;
  auto [it, fresh] = made.try_emplace({seed, seconds});
  RecordedRun& run = it->second;
  if (!fresh) return run;
  const TempDir dir("dravo-recorded-run");
  const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo --headless --scene 3 --bot --seed " +
                          std::to_string(seed) + " --seconds " + std::to_string(seconds) + " --data-dir " +
                          (dir / "data").string() + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const auto& f : std::filesystem::directory_iterator(dir / "data" / "replays")) {
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.document = text.str();
  }
  std::string error;
  auto replay = ReadReplay(run.document, error);
  EXPECT_TRUE(replay) << "the bot's run left no replay: " << error;
  if (!replay) return run;
  // Read before the replay is moved into Play below. A replay without a score gives -1, which a
  // test's check for a score above 0 stops.
  run.score = replay->summary.score.value_or(-1);
  // What the game posts beside the run: the equipment as the fight read it.
  static bool prepared = false;
  if (!prepared) {
    engine::Debug::SetEcho(false);
    Playback::PrepareProcess(AssetsDir());
  }
  prepared = true;
  run.itemsList = Playback::Play(std::move(*replay)).itemsList;
  return run;
}

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the replay holds no " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string BegunAt(const std::string& document, std::int64_t startMs) {
  // Milliseconds are dropped, so two starts within the same second give the same document.
  const std::time_t seconds = static_cast<std::time_t>(startMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  const auto at = document.find("\"recordedAt\":\"");
  EXPECT_NE(at, std::string::npos);
  std::string out = document;
  // The key with its colon and opening quote is 14 characters and a stamp from year to Z is 20, so
  // the new stamp exactly covers the old one.
  if (at != std::string::npos) out.replace(at + 14, 20, stamp);
  return out;
}

Reply PostRun(Client& client, const Player& player, const std::string& document, std::int64_t score,
              const std::string& itemsList, std::int64_t multiplier) {
  return client.PostBody("/dailyScorePost.php",
                         {{"playerId", player.id},
                          {"score", std::to_string(score)},
                          {"multiplier", std::to_string(multiplier)},
                          {"itemsList", itemsList}},
                         servers::DeflateReplay(document), servers::kReplayContentType, player.token);
}

int VerifyQueued(const std::string& dbUrl, std::int64_t clockSkewMs) {
  static bool prepared = false;
  if (!prepared) Playback::PrepareProcess(AssetsDir());
  prepared = true;
  verifier::VerifierStore store(dbUrl);
  const verifier::RunCheck check(content::ContentHash(AssetsDir()), clockSkewMs);
  verifier::VerifierSettings settings;
  settings.owner = "verifier-in-the-test";
  verifier::Verifier worker(store, check, settings);
  // Counts the runs found, whatever the verdict: a rejected run adds one just as a verified one
  // does.
  int found = 0;
  while (worker.Once()) ++found;
  return found;
}

gameserver::Config RunsTest::Config() {
  gameserver::Config c = TestConfig();
  c.plainScorePosts = false;
  return c;
}

// An hour leaves ample room for runs of 40 or 60 seconds. Calls within the same second of the
// clock give identical text, which lets a test compare a fetched replay with a second call.
std::string RunsTest::Fresh(const RecordedRun& run) const { return BegunAt(run.document, clock_.NowMs() - 3'600'000); }

std::string RunsTest::Post(Client& client, const Player& p, const RecordedRun& run) {
  const Reply r = PostRun(client, p, Fresh(run), run.score, run.itemsList);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json["run"].AsString();
}

Reply RunsTest::Status(Client& client, const Player& p, const std::string& run) {
  return client.Get("/runStatus.php", {{"playerId", p.id}, {"run", run}}, p.token);
}

json::Value RunsTest::DailyRow(Client& client, const Player& viewer, const std::string& playerId) {
  const Reply board = client.Board("/getDailyLeaderboardData.php", viewer);
  for (size_t i = 0; i < board.json.Size(); ++i)
    if (board.json[i]["playerId"].AsString() == playerId) return board.json[i];
  return json::Value();
}

Player RunsTest::NewPlayer(Client& client) {
  return client.SignIn("device-number-" + std::to_string(++devices_) + "-0123456789-0123456789");
}

}  // namespace test_support
