// Closing the daily and weekly boards at 07:00 UTC, their rewards, and the acknowledgement.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "ServerHarness.h"
#include "servers/common/Sql.h"

namespace {

using namespace test_support;
using gameserver::Board;

class ResetsTest : public GameServerTest {
 protected:
  // 100 players on today's board, best first: players[i] ranks i + 1.
  std::vector<Player> HundredPlayers(gameserver::Store& store) {
    std::vector<Player> players;
    for (int i = 0; i < 100; ++i) players.push_back(AddPlayer(store, "p" + std::to_string(i), 1000 - i));
    return players;
  }
};
DRAVO_ON_EVERY_STORE(ResetsTest);

TEST_P(ResetsTest, DailyBoardClosesAtSevenUtcAndPaysItsBands) {
  clock_.Set(UtcMs(2026, 12, 21, 6, 59, 59, 999));
  auto store = Store();
  auto players = HundredPlayers(*store);
  auto server = StartServer();
  Client client(server->port());

  EXPECT_EQ(server->CloseEndedPeriods(), 0) << "one millisecond before 07:00 the day is still open";
  clock_.Set(UtcMs(2026, 12, 21, 7));
  EXPECT_EQ(server->CloseEndedPeriods(), 1);
  EXPECT_EQ(server->CloseEndedPeriods(), 0) << "a period closes once";

  struct Case {
    int index;
    const char* reward;
  } cases[] = {{0, "1;30"}, {1, "1;15"}, {4, "1;15"}, {11, "2;1"}, {49, "0;500"}, {79, "0;200"}, {80, ""}, {99, ""}};
  for (const Case& c : cases) {
    Reply data = client.PlayerData(players[c.index]);
    EXPECT_EQ(data.json["dailyReward"].AsString(), c.reward) << "ranking " << c.index + 1;
    EXPECT_EQ(data.json["weeklyReward"].AsString(), "");
    EXPECT_EQ(data.json["dailyHighScore"].AsInt(), 0) << "the new day starts empty";
  }
  EXPECT_EQ(client.Board("/getDailyLeaderboardData.php", players[0]).json.Size(), 0u);
  EXPECT_EQ(client.Board("/getOverallNormalLeaderboardData.php", players[0]).json.Size(), 99u) << "a full window";

  // Paid and acknowledged: gone, and a repeated acknowledgement removes nothing more.
  Reply ack = client.PostForm("/ackReward", {{"kind", "daily"}}, players[0].token);
  EXPECT_TRUE(ack.json["acknowledged"].AsBool()) << ack.body;
  EXPECT_EQ(client.PlayerData(players[0]).json["dailyReward"].AsString(), "");
  EXPECT_FALSE(client.PostForm("/ackReward", {{"kind", "daily"}}, players[0].token).json["acknowledged"].AsBool());
  // An acknowledgement naming another reward than the pending one keeps it.
  EXPECT_FALSE(client.PostForm("/ackReward", {{"kind", "daily"}, {"reward", "1;99"}}, players[1].token)
                   .json["acknowledged"]
                   .AsBool());
  EXPECT_EQ(client.PlayerData(players[1]).json["dailyReward"].AsString(), "1;15");
}

TEST_P(ResetsTest, WeeklyBoardClosesOnSundayAndRewardsWaitUntilAcknowledged) {
  auto store = Store();
  std::vector<Player> players;
  for (int i = 0; i < 3; ++i) players.push_back(AddPlayer(*store, "d" + std::to_string(i), 500 - i));
  std::int64_t now = clock_.NowMs(), week = gameserver::PeriodAt(Board::WeeklyDuel, now);
  store->RecordDuel(1, gameserver::DuelOutcome::Win, 26, 8, week, now);
  store->RecordDuel(1, gameserver::DuelOutcome::Win, 26, 8, week, now + 1);
  store->RecordDuel(2, gameserver::DuelOutcome::Win, 26, 8, week, now + 2);
  store->RecordDuel(3, gameserver::DuelOutcome::Draw, 26, 8, week, now + 3);
  auto server = StartServer();
  Client client(server->port());

  clock_.Set(UtcMs(2026, 12, 27, 6, 59, 59, 999));  // Sunday
  EXPECT_EQ(server->CloseEndedPeriods(), 1) << "only the days so far";
  EXPECT_EQ(client.PlayerData(players[0]).json["weeklyReward"].AsString(), "");
  clock_.Set(UtcMs(2026, 12, 27, 7));
  EXPECT_EQ(server->CloseEndedPeriods(), 1);
  // 3 players: top 33 % (band 4), top 67 % (band 5), and the last past every band.
  EXPECT_EQ(client.PlayerData(players[0]).json["weeklyReward"].AsString(), "1;10");
  EXPECT_EQ(client.PlayerData(players[1]).json["weeklyReward"].AsString(), "0;1000");
  EXPECT_EQ(client.PlayerData(players[2]).json["weeklyReward"].AsString(), "");
  // Both kinds are pending at once for the top player, until each is acknowledged.
  Reply data = client.PlayerData(players[0]);
  EXPECT_EQ(data.json["dailyReward"].AsString(), "0;500");
  EXPECT_TRUE(client.PostForm("/ackReward", {{"kind", "weekly"}}, players[0].token).json["acknowledged"].AsBool());
  data = client.PlayerData(players[0]);
  EXPECT_EQ(data.json["weeklyReward"].AsString(), "");
  EXPECT_EQ(data.json["dailyReward"].AsString(), "0;500");
  EXPECT_EQ(client.Board("/getWeeklyLeaderboardData.php", players[0]).json.Size(), 0u);
}

TEST_P(ResetsTest, ServerDownAcrossResetsCatchesUpAtStart) {
  auto store = Store();
  auto players = HundredPlayers(*store);
  {
    auto server = StartServer();
    Client client(server->port());
    ASSERT_EQ(client.PostScore(players[99], 5000).status, 200);
    server->Stop();
  }
  // Down through Tuesday's and Wednesday's 07:00; back on Wednesday noon.
  clock_.Set(UtcMs(2026, 12, 23, 12));
  auto server = StartServer();
  Client client(server->port());
  EXPECT_EQ(client.PlayerData(players[99]).json["dailyReward"].AsString(), "1;30") << "Monday's winner";
  EXPECT_EQ(client.PlayerData(players[0]).json["dailyReward"].AsString(), "1;15");
  EXPECT_EQ(client.PlayerData(players[2]).json["dailyReward"].AsString(), "1;15");
  EXPECT_EQ(server->CloseEndedPeriods(), 0) << "Tuesday had no entries and Monday is done";
  auto again = [](std::int64_t, std::int64_t) { return std::string("1;1"); };
  EXPECT_FALSE(store->ClosePeriod(Board::DailySurvival, gameserver::PeriodAt(Board::DailySurvival, UtcMs(2026, 12, 21, 12)),
                                  again, clock_.NowMs()));
}

// Two closed days with a reward each: the older is the one shown and the one an acknowledgement
// takes; the newer waits behind it.
TEST_P(ResetsTest, TwoPendingDailyRewardsGoOldestFirst) {
  auto store = Store();
  Player top = AddPlayer(*store, "top", 900), other = AddPlayer(*store, "other", 10);
  gameserver::Config monday = TestConfig(), tuesday = TestConfig();
  monday.dailyRewards.fill("0;111");
  tuesday.dailyRewards.fill("0;222");
  clock_.Set(UtcMs(2026, 12, 22, 12));
  {
    auto server = StartServer(monday);  // closes Monday as it starts
    Client client(server->port());
    ASSERT_EQ(client.PostScore(top, 800).status, 200);
    ASSERT_EQ(client.PostScore(other, 10).status, 200);
    server->Stop();
  }
  clock_.Set(UtcMs(2026, 12, 23, 12));
  auto server = StartServer(tuesday);
  Client client(server->port());
  EXPECT_EQ(client.PlayerData(top).json["dailyReward"].AsString(), "0;111");
  EXPECT_TRUE(client.PostForm("/ackReward", {{"kind", "daily"}}, top.token).json["acknowledged"].AsBool());
  EXPECT_EQ(client.PlayerData(top).json["dailyReward"].AsString(), "0;222");
}

// The day just closed stays on record (for a look at it afterwards) until the next day closes.
TEST_P(ResetsTest, AClosedDaysBoardStaysUntilTheNextDayCloses) {
  auto store = Store();
  AddPlayer(*store, "a", 30);
  AddPlayer(*store, "b", 20);
  const std::int64_t monday = gameserver::PeriodAt(Board::DailySurvival, clock_.NowMs());
  const std::int64_t week = gameserver::PeriodAt(Board::WeeklyDuel, clock_.NowMs());
  auto none = [](std::int64_t, std::int64_t) { return std::string(); };
  ASSERT_TRUE(store->ClosePeriod(Board::DailySurvival, monday, none, clock_.NowMs()));
  EXPECT_EQ(store->Window(Board::DailySurvival, monday, std::nullopt, 10, week).size(), 2u);
  clock_.Set(UtcMs(2026, 12, 22, 12));
  AddPlayer(*store, "c", 5);
  ASSERT_TRUE(store->ClosePeriod(Board::DailySurvival, monday + 1, none, clock_.NowMs()));
  EXPECT_EQ(store->Window(Board::DailySurvival, monday, std::nullopt, 10, week).size(), 0u);
  EXPECT_EQ(store->Window(Board::DailySurvival, monday + 1, std::nullopt, 10, week).size(), 1u);
}

// The case's clock as one server reads it: it counts the reads and can keep one reader waiting
// inside its read, with the time it read, as a request delayed right after reading the time.
class WatchedClock : public gameserver::Clock {
 public:
  explicit WatchedClock(const gameserver::Clock& time) : time_(time) {}
  std::int64_t NowMs() const override {
    const std::int64_t now = time_.NowMs();
    std::unique_lock lock(mutex_);
    ++reads_;
    changed_.notify_all();
    if (holdNext_) {
      holdNext_ = false;
      held_ = true;
      changed_.wait(lock, [this] { return !held_; });
    }
    return now;
  }
  void HoldNextRead() {
    std::lock_guard lock(mutex_);
    holdNext_ = true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Waits (at most ten seconds) until the server has read the time `n` times.
  bool WaitForReads(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return reads_ >= n; });
  }

 private:
  const gameserver::Clock& time_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable int reads_ = 0;
  mutable bool holdNext_ = false, held_ = false;
};

// A write of a score that read the day before 07:00 and commits after the close, on one server
// while another closes the day: either the close waits for it and pays it, or it lands on the
// new day. Never on the closed board without its reward.
class ScoreAcrossTheCloseTest : public ResetsTest {
 protected:
  enum class Delay { AfterReadingTheTime, OnItsPlayerRow };

  void Run(Delay delay) {
    clock_.Set(UtcMs(2026, 12, 21, 6, 59, 55));
    const std::int64_t closing = gameserver::PeriodAt(Board::DailySurvival, clock_.NowMs());
    auto store = Store();
    const Player other = AddPlayer(*store, "other", 100), late = AddPlayer(*store, "late", -1);
    WatchedClock postClock(clock_), closeClock(clock_);
    auto poster = StartServer(TestConfig(), postClock);
    auto closer = StartServer(TestConfig(), closeClock);
    ASSERT_TRUE(postClock.WaitForReads(2) && closeClock.WaitForReads(2)) << "the start's own closes";

    std::optional<sql::Transaction> rowLock;
    std::unique_ptr<sql::Connection> holder = sql::Open(dbUrl_), watcher = sql::Open(dbUrl_);
    if (delay == Delay::OnItsPlayerRow) {
      rowLock.emplace(*holder, sql::Transaction::Mode::Write);  // SQLite: the whole file
      if (postgres()) holder->Run("SELECT id FROM players WHERE public_id = ? FOR UPDATE", {late.id});
    } else {
      postClock.HoldNextRead();
    }
    Reply posted;
    std::thread post([&] { posted = Client(poster->port()).PostScore(late, 500); });
    // Past here a failure must still let the threads finish.
    EXPECT_TRUE(postClock.WaitForReads(3)) << "the post read the time";
    if (delay == Delay::OnItsPlayerRow && postgres()) {
      EXPECT_TRUE(WaitForLockWaiters(*watcher, 1));
    }

    clock_.Set(UtcMs(2026, 12, 21, 7));
    std::atomic<int> closed{-1};
    std::thread close([&] { closed = closer->CloseEndedPeriods(); });
    if (delay == Delay::AfterReadingTheTime) {
      close.join();
      postClock.Release();
    } else {
      // The close is on its way: done, or (PostgreSQL) waiting for the post; then the row is let go.
      EXPECT_TRUE(closeClock.WaitForReads(3));
      if (postgres()) {
        EXPECT_TRUE(Eventually([&] { return closed >= 0 || LockWaiters(*watcher) >= 2; }));
      }
      rowLock->Commit();
      close.join();
    }
    post.join();
    EXPECT_EQ(posted.status, 200) << posted.body;
    EXPECT_EQ(closed.load(), 1);

    Client client(poster->port());
    auto board = store->Window(Board::DailySurvival, closing, std::nullopt, 99, 0);
    bool lateOnClosedBoard = false;
    for (const Player& p : {other, late}) {
      std::string expected;
      for (const auto& e : board)
        if (e.playerId == p.id) {
          int band = gameserver::RewardBand(Board::DailySurvival, gameserver::TopPercentage(e.ranking, e.totalCount));
          if (band >= 0) expected = TestConfig().dailyRewards[band];
          if (p.id == late.id) lateOnClosedBoard = true;
        }
      EXPECT_EQ(client.PlayerData(p).json["dailyReward"].AsString(), expected) << "the closed board pays " << p.id;
    }
    if (!lateOnClosedBoard) {
      EXPECT_EQ(client.PlayerData(late).json["dailyHighScore"].AsInt(), 500) << "the score is on the new day";
    }
  }

  bool postgres() const { return GetParam() == "postgres"; }
  static int LockWaiters(sql::Connection& db) {
    return static_cast<int>(db.Run("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND wait_event_type = 'Lock'")
                                .rows[0]
                                .Int(0));
  }
  static bool WaitForLockWaiters(sql::Connection& db, int n) {
    return Eventually([&] { return LockWaiters(db) >= n; });
  }
};
DRAVO_ON_EVERY_STORE(ScoreAcrossTheCloseTest);

TEST_P(ScoreAcrossTheCloseTest, DelayedAfterReadingTheTime) { Run(Delay::AfterReadingTheTime); }
TEST_P(ScoreAcrossTheCloseTest, HeldOnItsPlayerRow) { Run(Delay::OnItsPlayerRow); }

TEST(RewardBands, PercentagesAndBands) {
  using gameserver::RewardBand;
  using gameserver::TopPercentage;
  struct Case {
    std::int64_t ranking, total;
    int percentage, dailyBand, weeklyBand;
  } cases[] = {
      {1, 1000, 0, 0, 0}, {1, 100, 1, 0, 0},   {12, 100, 12, 3, 2},   {90, 100, 90, -1, -1},
      {1, 1, 100, -1, -1}, {5, 100, 5, 1, 1}, {15, 100, 15, 3, 2}, {80, 100, 80, 5, 5}, {199, 200, 100, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TopPercentage(c.ranking, c.total), c.percentage) << c.ranking << "/" << c.total;
    EXPECT_EQ(RewardBand(Board::DailySurvival, c.percentage), c.dailyBand) << c.ranking << "/" << c.total;
    EXPECT_EQ(RewardBand(Board::WeeklyDuel, c.percentage), c.weeklyBand) << c.ranking << "/" << c.total;
  }
}

TEST(BoardPeriods, ChangeAtSevenUtcAndOnSundays) {
  using gameserver::PeriodAt;
  auto day = [](std::int64_t ms) { return PeriodAt(Board::DailySurvival, ms); };
  auto week = [](std::int64_t ms) { return PeriodAt(Board::WeeklyDuel, ms); };
  EXPECT_EQ(day(UtcMs(2026, 12, 21, 7)), day(UtcMs(2026, 12, 22, 6, 59, 59, 999)));
  EXPECT_EQ(day(UtcMs(2026, 12, 21, 7)), day(UtcMs(2026, 12, 21, 6, 59, 59, 999)) + 1);
  EXPECT_EQ(week(UtcMs(2026, 12, 20, 7)), week(UtcMs(2026, 12, 27, 6, 59, 59, 999)));
  EXPECT_EQ(week(UtcMs(2026, 12, 27, 7)), week(UtcMs(2026, 12, 20, 7)) + 1);
  EXPECT_EQ(week(UtcMs(2026, 12, 20, 6, 59)), week(UtcMs(2026, 12, 20, 7)) - 1) << "before 07:00 on Sunday";
  EXPECT_EQ(day(UtcMs(1970, 1, 1, 6)), -1) << "before the first 07:00";
  EXPECT_EQ(gameserver::PeriodStartMs(Board::WeeklyDuel, week(UtcMs(2026, 12, 24))), UtcMs(2026, 12, 20, 7));
  EXPECT_EQ(PeriodAt(Board::OverallSurvival, UtcMs(2026, 12, 24)), 0);
}

}  // namespace
