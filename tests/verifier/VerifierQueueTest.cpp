// The queue of runs: a verifier that dies leaves its run to another, several verifier programs
// on one PostgreSQL database verify each run once, the daily close waits for the day's runs, and
// replays of closed days are forgotten but the best.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <set>

#include "../gameserver/PostgresCluster.h"
#include "../support/GameProgram.h"
#include "RunFixtures.h"
#include "app/verifier/VerifierStore.h"
#include "servers/common/Sql.h"

namespace {

using test_support::Client;
using test_support::Player;
using test_support::Reply;

// Epoch milliseconds from the system clock, the scale on which leases are compared. It does not
// read clock_, so a test can move the server to another day without ending or extending a lease.
std::int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The server, a VerifierStore opened by a test and the verifier programs meet only through the
// database at dbUrl_, so a test can play one verifier by calling Take and Finish under a name of
// its own.
class VerifierQueue : public test_support::RunsTest {
 protected:
  std::string StatusOf(Client& client, const Player& p, const std::string& run) {
    return Status(client, p, run).json["status"].AsString();
  }
};

TEST_P(VerifierQueue, ARunWhoseVerifierDiedIsTakenAgainAfterItsLeaseAndVerifiedOnce) {
  const auto& run = test_support::Recorded(3, 40);
  auto server = StartServer(Config());
  Client client(server->port());
  const Player p = NewPlayer(client);
  const std::string id = Post(client, p, run);
  verifier::VerifierStore store(dbUrl_);
  // A verifier took it and died holding it: nobody else plays it while its lease lasts.
  const auto taken = store.Take("died-mid-run", WallMs(), 3'600'000, 3);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id, id);
  // The only run in the queue is leased for 3,600,000 ms, one hour, so a second verifier finds
  // nothing to take and the count is 0.
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 0);
  EXPECT_EQ(StatusOf(client, p, id), "pending");

  // Its lease run out (as an hour later), the run goes to the next verifier, and the dead
  // one's finding, should it ever come, changes nothing.
  sql::Open(dbUrl_)->Run("UPDATE runs SET lease_until = ? WHERE id = ?", {WallMs() - 1, id});
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 1);
  EXPECT_EQ(StatusOf(client, p, id), "verified");
  // The verdict offered here differs on purpose from the stored one. If Finish accepted it from a
  // verifier that no longer holds the run, the next status check would read "rejected".
  EXPECT_FALSE(store.Finish(id, "died-mid-run", {verifier::Verdict::Rejected, "different result", false}, WallMs()));
  EXPECT_EQ(StatusOf(client, p, id), "verified");

  // A run that kills every verifier that takes it stops the queue no longer than three takes.
  const Player q = NewPlayer(client);
  const std::string poison = Post(client, q, run);
  // Starting 10 s in the past leaves room for three takes at +0, +10 and +20 ms with leases of 1
  // ms. Each lease is over before the next take, and all are over by the fourth, so no sleep is
  // needed.
  const std::int64_t before = WallMs() - 10'000;
  for (int take = 0; take < 3; ++take) ASSERT_TRUE(store.Take("died", before + take * 10, 1, 3)) << take;
  // No lease stands in the way here. The refusal comes from the limit of 3 takes, used up by the
  // loop above.
  EXPECT_FALSE(store.Take("next", WallMs(), 1000, 3));
  const Reply status = client.Get("/runStatus.php", {{"playerId", q.id}, {"run", poison}}, q.token);
  EXPECT_EQ(status.json["status"].AsString(), "rejected");
  EXPECT_EQ(status.json["reason"].AsString().rfind("damaged file", 0), 0u) << status.body;
}

// On SQLite one verifier runs beside the server; on PostgreSQL several share the queue.
TEST_P(VerifierQueue, VerifierProgramsVerifyEachRunOnceAndAKilledOneLosesNothing) {
  const int verifiers = GetParam() == "postgres" ? 4 : 1;
  const auto& run = test_support::Recorded(3, 40);
  auto server = StartServer(Config());
  Client client(server->port());
  std::vector<std::pair<Player, std::string>> runs;
  for (int i = 0; i < 24; ++i) {
    const Player p = NewPlayer(client);
    runs.emplace_back(p, Post(client, p, run));
  }
  // The first verifier is killed outright once it has begun.
  const std::string firstLog = (dir_ / "verifier-killed.log").string();
  const pid_t first = test_support::StartVerifier(dbUrl_, "killed", firstLog);
  // EXPECT rather than ASSERT, so that a timeout still reaches the kill and waitpid below and
  // leaves no child process running.
  EXPECT_TRUE(test_support::WaitForLogLine(firstLog, "verified: score", 60)) << test_support::FileText(firstLog);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  std::vector<pid_t> others;
  for (int i = 0; i < verifiers; ++i) {
    const std::string name = "v" + std::to_string(i);
    others.push_back(test_support::StartVerifier(dbUrl_, name, (dir_ / (name + ".log")).string()));
  }
  auto db = sql::Open(dbUrl_);
  const auto pending = [&] { return db->Run("SELECT COUNT(*) FROM runs WHERE status = 'pending'").rows[0].Int(0); };
  // A run the killed verifier was holding can be taken again only once its lease ends, so this
  // limit has to be longer than that lease.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (pending() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pending(), 0);
  // All are told to stop before any is waited for, so they shut down side by side. The logs are
  // read only after the last has exited, when nothing more can be written to them.
  for (pid_t pid : others) kill(pid, SIGTERM);
  for (pid_t pid : others) waitpid(pid, nullptr, 0);

  std::string logs = test_support::FileText(firstLog);
  for (int i = 0; i < verifiers; ++i) logs += test_support::FileText(dir_ / ("v" + std::to_string(i) + ".log"));
  for (const auto& [p, id] : runs) {
    EXPECT_EQ(StatusOf(client, p, id), "verified") << id;
    std::size_t found = 0;
    // The word after the id is part of the search so that one id cannot match the start of a
    // longer one: "run 1 verified" is not found in "run 12 verified".
    for (auto at = logs.find("run " + id + " verified"); at != std::string::npos;
         at = logs.find("run " + id + " verified", at + 1))
      ++found;
    EXPECT_EQ(found, 1u) << "run " << id << " was verified " << found << " times:\n" << logs;
  }
}

TEST_P(VerifierQueue, TheDailyClosePaysOnlyOnceTheDaysRunsAreVerifiedOrLate) {
  const auto& run = test_support::Recorded(3, 40);
  gameserver::Config config = Config();
  config.runVerifyWaitSeconds = 600;
  auto server = StartServer(config);
  Client client(server->port());
  const Player ontime = NewPlayer(client), late = NewPlayer(client);
  const std::string lateRun = Post(client, late, run);
  verifier::VerifierStore store(dbUrl_);
  // This must come before the second Post: with only the late run queued, Take cannot pick the
  // other one.
  ASSERT_TRUE(store.Take("stuck", WallMs(), 3'600'000, 3));  // the late run's verifier never finishes
  Post(client, ontime, run);
  for (const char* name : {"x", "y"}) AddPlayer(*Store(), name, 1);

  const std::int64_t dayEnd = test_support::UtcMs(2026, 12, 22, 7);
  clock_.Set(dayEnd + 60'000);
  EXPECT_EQ(server->CloseEndedPeriods(), 0) << "both runs still wait";
  // Only the on-time run is played. The other is still leased by wall time, whatever clock_ says.
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 1);
  EXPECT_EQ(server->CloseEndedPeriods(), 0) << "the stuck run may still be verified";
  EXPECT_EQ(client.PlayerData(ontime).json["dailyReward"].AsString(), "");

  // One second past the 600 s wait set above, where the earlier attempt was at 60 s.
  clock_.Set(dayEnd + 601'000);
  EXPECT_EQ(server->CloseEndedPeriods(), 1);
  EXPECT_EQ(client.PlayerData(ontime).json["dailyReward"].AsString(), "0;500") << "first of three: top 33 %";
  EXPECT_EQ(client.PlayerData(late).json["dailyReward"].AsString(), "");
  const Reply status = client.Get("/runStatus.php", {{"playerId", late.id}, {"run", lateRun}}, late.token);
  EXPECT_EQ(status.json["status"].AsString(), "rejected");
  EXPECT_EQ(status.json["reason"].AsString(), "not verified before its day closed");
}

TEST_P(VerifierQueue, ClosedDaysKeepTheirBestReplaysAndEachPlayersOwnBest) {
  const auto& low = test_support::Recorded(3, 20);
  const auto& high = test_support::Recorded(3, 40);
  ASSERT_LT(low.score, high.score);
  gameserver::Config config = Config();
  // With one place per day, aHigh fills it. aLow and bLow come from the same recording, so only
  // being its player's best can save bLow.
  config.keptRunsPerDay = 1;
  auto server = StartServer(config);
  Client client(server->port());
  const Player a = NewPlayer(client), b = NewPlayer(client);
  const std::string aLow = Post(client, a, low), aHigh = Post(client, a, high), bLow = Post(client, b, low);
  EXPECT_EQ(test_support::VerifyQueued(dbUrl_), 3);
  server->PlaceVerifiedRuns();
  EXPECT_EQ(server->ForgetOldReplays(), 0) << "today's replays all stay";

  clock_.Set(test_support::UtcMs(2026, 12, 22, 8));
  EXPECT_EQ(server->CloseEndedPeriods(), 1);
  EXPECT_EQ(server->ForgetOldReplays(), 1);
  // Always asks with b's token, so the 200 for aHigh also shows that a player may fetch another's
  // replay.
  const auto replay = [&](const std::string& id) { return client.Get("/replay.php", {{"run", id}}, b.token).status; };
  EXPECT_EQ(replay(aLow), 404) << "beaten by its own player, and not the day's best";
  EXPECT_EQ(replay(aHigh), 200) << "the day's best";
  EXPECT_EQ(replay(bLow), 200) << "its player's own best";
  const Reply overall = client.Board("/getOverallNormalLeaderboardData.php", a);
  ASSERT_EQ(overall.json.Size(), 2u) << overall.body;
  EXPECT_EQ(overall.json[0]["run"].AsString(), aHigh);
  EXPECT_EQ(overall.json[1]["run"].AsString(), bLow);

  // Long after, the forgotten run goes too; the kept ones stay.
  const auto status = [&](const std::string& id) {
    return client.Get("/runStatus.php", {{"playerId", a.id}, {"run", id}}, a.token).status;
  };
  EXPECT_EQ(status(aLow), 200) << "its verdict stays a while";
  // 91 days after the close. The replay of aLow went at the first clean-up, its status only at
  // this later one.
  clock_.Set(test_support::UtcMs(2027, 3, 23, 8));
  server->ForgetOldReplays();
  EXPECT_EQ(status(aLow), 404);
  EXPECT_EQ(status(aHigh), 200);
  EXPECT_EQ(replay(bLow), 200);
}

DRAVO_ON_EVERY_STORE(VerifierQueue);

}  // namespace
