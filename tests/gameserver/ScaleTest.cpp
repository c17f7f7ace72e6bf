// Many clients at once, and several servers on one database.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "ServerHarness.h"
#include "servers/common/Sql.h"

namespace {

using namespace test_support;

// Adds nothing to the base fixture. The suite name of its own is what the next line instantiates,
// so each TEST_P here runs once per store, with a new fixture and a new database each time.
class ScaleTest : public GameServerTest {};
DRAVO_ON_EVERY_STORE(ScaleTest);

// The best score of every player is known beforehand, however the threads interleave, so an update
// lost between two concurrent posts shows up as a wrong high score.
TEST_P(ScaleTest, ConcurrentScorePostsLoseNothing) {
  auto server = StartServer();
  constexpr int kPlayers = 16, kPosts = 15, kSharedThreads = 4;
  std::vector<Player> players;
  {
    Client client(server->port());
    // The bound is inclusive: 17 sign-ins, where players[16] is the one that the extra threads
    // share.
    for (int i = 0; i <= kPlayers; ++i)
      players.push_back(client.SignIn("concurrent-device-secret-0123456789-" + std::to_string(i), "c" + std::to_string(i)));
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Every player posts from a client of its own, scores rising and falling; the last player is
  // shared by several clients at once.
  for (int i = 0; i < kPlayers + kSharedThreads; ++i) {
    // The index is captured by value because the loop goes on changing it. What is captured by
    // reference outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      Client client(server->port());
      // Threads 0 to 15 get a player each; threads 16 to 19 are all clamped to players[16].
      const Player& p = players[std::min(i, kPlayers)];
      for (int k = 0; k < kPosts; ++k) {
        // 7 and 15 share no factor, so (k * 7) % 15 takes each value from 0 to 14 once, in the
        // order 0, 7, 14, 6 and so on. The best post is the third and the last one ends in 8, so a
        // store that kept the latest score instead of the highest would fail.
        std::int64_t score = i < kPlayers ? 1000 * (i + 1) + (k * 7) % kPosts : 100 * i + k;
        if (client.PostScore(p, score).status != 200) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);

  Client client(server->port());
  for (int i = 0; i < kPlayers; ++i)
    EXPECT_EQ(client.PlayerData(players[i]).json["dailyHighScore"].AsInt(), 1000 * (i + 1) + kPosts - 1);
  // Thread 19 posts the highest shared score, 100 * 19 + 14 = 1914. Lower posts from threads 16 to
  // 18 may arrive after it and must not replace it.
  EXPECT_EQ(client.PlayerData(players[kPlayers]).json["dailyHighScore"].AsInt(),
            100 * (kPlayers + kSharedThreads - 1) + kPosts - 1);
  for (const char* path : {"/getDailyLeaderboardData.php", "/getOverallNormalLeaderboardData.php"}) {
    Reply board = client.Board(path, players[0]);
    // Fatal, so that a board of the wrong size stops the test before its rows are compared.
    ASSERT_EQ(board.json.Size(), static_cast<std::size_t>(kPlayers + 1)) << board.body;
    for (std::size_t i = 0; i < board.json.Size(); ++i) {
      EXPECT_EQ(board.json[i]["ranking"].AsInt(), static_cast<int>(i + 1));
      EXPECT_EQ(board.json[i]["totalCount"].AsInt(), kPlayers + 1) << "the counts agree with the rows";
      if (i > 0)
        EXPECT_LE(std::stoll(board.json[i]["dailyHighScore"].AsString()),
                  std::stoll(board.json[i - 1]["dailyHighScore"].AsString()));
    }
  }
}

// Each player signs in through one server and posts through the other, so a token issued by one
// must be accepted by the other straight away.
TEST_P(ScaleTest, TwoServersOnOneDatabaseAgreeAndCloseOnce) {
  auto a = StartServer(), b = StartServer();
  Client ca(a->port()), cb(b->port());
  std::vector<Player> players;
  for (int i = 0; i < 10; ++i) {
    Client& signIn = i % 2 ? ca : cb;
    players.push_back(signIn.SignIn("two-servers-device-secret-0123456789-" + std::to_string(i), "t" + std::to_string(i)));
    Client& post = i % 2 ? cb : ca;
    // Scores run from 0 to 90 in sign-in order, which makes players[9] the winner below.
    ASSERT_EQ(post.PostScore(players.back(), 10 * i).status, 200);
  }
  for (const char* path : {"/getDailyLeaderboardData.php", "/getOverallNormalLeaderboardData.php"}) {
    Reply fromA = ca.Board(path, players[3]), fromB = cb.Board(path, players[3]);
    EXPECT_EQ(fromA.body, fromB.body);
    EXPECT_EQ(fromA.json.Size(), 10u);
  }

  // Both servers read this one clock, so a single step to the next morning ends the day for both.
  // It is moved before the threads start, so both closings see the new time.
  clock_.Set(UtcMs(2026, 12, 22, 7));
  std::atomic<int> closed{0};
  std::thread ta([&] { closed += a->CloseEndedPeriods(); });
  std::thread tb([&] { closed += b->CloseEndedPeriods(); });
  ta.join();
  tb.join();
  // The two results are added up, since either server may win the race.
  EXPECT_EQ(closed.load(), 1) << "one server closes the day, the other finds it done";
  Player top = players[9];
  EXPECT_EQ(ca.PlayerData(top).json["dailyReward"].AsString(), "3;1");
  EXPECT_EQ(cb.PlayerData(top).json["dailyReward"].AsString(), "3;1");
  // Equal ids show that both servers hand out the same reward, so acknowledging it through one
  // must use it up for the other.
  const std::string id = ca.PlayerData(top).json["dailyRewardId"].AsString();
  EXPECT_EQ(cb.PlayerData(top).json["dailyRewardId"].AsString(), id);
  EXPECT_TRUE(ca.PostForm("/ackReward", {{"id", id}}, top.token).json["acknowledged"].AsBool());
  EXPECT_FALSE(cb.PostForm("/ackReward", {{"id", id}}, top.token).json["acknowledged"].AsBool())
      << "the reward was pending once";
  EXPECT_EQ(cb.PlayerData(top).json["dailyReward"].AsString(), "");
}

}  // namespace

namespace {


TEST_P(ScaleTest, PlayerDataWrittenThroughOneServerIsServedByTheOther) {
  auto a = StartServer(), b = StartServer();
  Client ca(a->port()), cb(b->port());
  Player p = ca.SignIn("cache-device-secret-0123456789-a", "first");
  ASSERT_EQ(ca.PostScore(p, 100).status, 200);
  // The repeated request gives a server that keeps answers the chance to serve the second one from
  // memory, so the writes below meet answers already held.
  for (Client* c : {&ca, &cb}) {  // both servers have answered it, twice, before the writes
    for (int i = 0; i < 2; ++i) EXPECT_EQ(c->PlayerData(p).json["dailyHighScore"].AsInt(), 100);
  }

  ASSERT_EQ(ca.PostScore(p, 250).status, 200);
  EXPECT_EQ(ca.PlayerData(p).json["dailyHighScore"].AsInt(), 250) << "a server never answers older than its own writes";
  // The other server may lag behind the write, so its answer is polled, while the writing server
  // above has to be right at the first request.
  EXPECT_TRUE(Eventually([&] { return cb.PlayerData(p).json["dailyHighScore"].AsInt() == 250; }));

  // A newer sign-in replaces the token on every server, not only on the one it went through.
  Player again = ca.SignIn("cache-device-secret-0123456789-a", "second");
  // The new token has to work on the other server at once; only the end of the old one is given
  // time.
  EXPECT_EQ(cb.PlayerData(again).status, 200);
  EXPECT_TRUE(Eventually([&] { return cb.PlayerData(p).status == 401; })) << "the old token stops working there too";
  EXPECT_EQ(ca.PlayerData(p).status, 401);
}

// Notifications are not kept for a listener that is not connected: a server whose listening
// connection is cut must not go on answering what it had kept.
TEST_P(ScaleTest, AServerThatStopsHearingOfChangesKeepsNothingItHeld) {
  if (GetParam() != "postgres") GTEST_SKIP() << "only PostgreSQL servers keep player data in memory";
  auto a = StartServer(), b = StartServer();
  Client ca(a->port()), cb(b->port());
  Player p = ca.SignIn("cache-device-secret-0123456789-b", "cut");
  ASSERT_EQ(ca.PostScore(p, 100).status, 200);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cb.PlayerData(p).json["dailyHighScore"].AsInt(), 100);

  auto admin = sql::Open(dbUrl_);
  // An idle PostgreSQL session still shows its last statement in pg_stat_activity, which is how
  // the listeners are found. This query starts with SELECT and so does not match itself, and the
  // database filter spares other sessions on the cluster.
  auto cut = admin->Run(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE 'LISTEN%'");
  ASSERT_FALSE(cut.rows.empty()) << "each server listens on a connection of its own";
  ASSERT_EQ(ca.PostScore(p, 300).status, 200);  // announced while nobody listens
  EXPECT_TRUE(Eventually([&] { return cb.PlayerData(p).json["dailyHighScore"].AsInt() == 300; }));
}

}  // namespace
