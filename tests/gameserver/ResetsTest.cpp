// Closing the daily and weekly boards at 07:00 UTC, their rewards, and the acknowledgement.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "PostgresCluster.h"
#include "ServerHarness.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/Schema.h"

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
  static Reply Ack(Client& client, const Player& p, const std::string& id) {
    return client.PostForm("/ackReward", {{"id", id}}, p.token);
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

  // Paid and acknowledged by its id: gone, and the same acknowledgement again removes nothing
  // and says so.
  Reply data = client.PlayerData(players[0]);
  const std::string id = data.json["dailyRewardId"].AsString();
  ASSERT_FALSE(id.empty()) << data.body;
  EXPECT_NE(client.PlayerData(players[1]).json["dailyRewardId"].AsString(), id) << "every reward has an id of its own";
  Reply ack = Ack(client, players[0], id);
  EXPECT_TRUE(ack.json["acknowledged"].AsBool()) << ack.body;
  EXPECT_EQ(client.PlayerData(players[0]).json["dailyReward"].AsString(), "");
  EXPECT_EQ(client.PlayerData(players[0]).json["dailyRewardId"].AsString(), "");
  Reply again = Ack(client, players[0], id);
  EXPECT_EQ(again.status, 200);
  EXPECT_FALSE(again.json["acknowledged"].AsBool());
  EXPECT_TRUE(again.json["note"].IsString());
  // Another player's reward id acknowledges nothing of theirs.
  const std::string otherId = client.PlayerData(players[1]).json["dailyRewardId"].AsString();
  EXPECT_FALSE(Ack(client, players[2], otherId).json["acknowledged"].AsBool());
  EXPECT_EQ(client.PlayerData(players[1]).json["dailyReward"].AsString(), "1;15");
}

// Two pending rewards of one kind with the same string (consecutive days, the same band): player
// data shows the older first, and every acknowledgement, however often it arrives and from
// however many overlapping answers it came, removes only the reward it names.
TEST_P(ResetsTest, AcknowledgementsRemoveOnlyTheRewardTheyName) {
  auto store = Store();
  Player a = AddPlayer(*store, "a", 10), b = AddPlayer(*store, "b", 5);
  const std::int64_t now = clock_.NowMs(), day = gameserver::PeriodAt(Board::DailySurvival, now);
  store->PostScore(1, 10, 1, "", day + 1, now);  // only a plays the next day
  auto same = [](std::int64_t, std::int64_t) { return std::string("0;500"); };
  ASSERT_TRUE(store->ClosePeriod(Board::DailySurvival, day, same, now));
  ASSERT_TRUE(store->ClosePeriod(Board::DailySurvival, day + 1, same, now));
  auto server = StartServer();
  Client client(server->port());

  Reply first = client.PlayerData(a), overlapping = client.PlayerData(a);
  const std::string older = first.json["dailyRewardId"].AsString();
  ASSERT_EQ(first.json["dailyReward"].AsString(), "0;500");
  ASSERT_EQ(overlapping.json["dailyRewardId"].AsString(), older) << "the same reward in both answers";
  EXPECT_TRUE(Ack(client, a, older).json["acknowledged"].AsBool());
  Reply next = client.PlayerData(a);
  const std::string newer = next.json["dailyRewardId"].AsString();
  EXPECT_EQ(next.json["dailyReward"].AsString(), "0;500") << "the next day's, queued behind";
  EXPECT_NE(newer, older);

  // The acknowledgement again (from the overlapping answer, or replayed later) removes nothing.
  EXPECT_FALSE(Ack(client, a, overlapping.json["dailyRewardId"].AsString()).json["acknowledged"].AsBool());
  EXPECT_FALSE(Ack(client, a, older).json["acknowledged"].AsBool());
  EXPECT_FALSE(Ack(client, b, newer).json["acknowledged"].AsBool()) << "another player's id";
  EXPECT_EQ(client.PlayerData(a).json["dailyRewardId"].AsString(), newer);
  EXPECT_EQ(client.PlayerData(b).json["dailyReward"].AsString(), "0;500");
  EXPECT_TRUE(Ack(client, a, newer).json["acknowledged"].AsBool());
  EXPECT_EQ(client.PlayerData(a).json["dailyReward"].AsString(), "");
}

// A database an older server made: its pending rewards stay pending and get ids that acknowledge
// them one at a time.
TEST_P(ResetsTest, RewardsPendingBeforeIdsExistedGetThem) {
  const Player old{"old", std::string(64, 'a')};
  {
    auto db = sql::Open(dbUrl_);
    gameserver::MigrateSchema(*db, 5);
    db->Run("INSERT INTO players (public_id, device_hash, token_hash, mu, sigma, created_ms) VALUES (?, 'd', ?, 25, 8, 0)",
            {old.id, gameserver::HashSecret(old.token)});
    db->Run("INSERT INTO rewards (player, kind, period, reward) VALUES (1, 0, 20850, '0;500'), (1, 0, 20851, '0;500'),"
            " (1, 1, 2980, '1;10')");
  }
  auto server = StartServer();
  Client client(server->port());
  Reply data = client.PlayerData(old);
  EXPECT_EQ(data.json["dailyReward"].AsString(), "0;500");
  EXPECT_EQ(data.json["weeklyReward"].AsString(), "1;10");
  const std::string daily = data.json["dailyRewardId"].AsString(), weekly = data.json["weeklyRewardId"].AsString();
  EXPECT_TRUE(Ack(client, old, daily).json["acknowledged"].AsBool());
  EXPECT_FALSE(Ack(client, old, daily).json["acknowledged"].AsBool());
  EXPECT_TRUE(Ack(client, old, weekly).json["acknowledged"].AsBool());
  data = client.PlayerData(old);
  EXPECT_EQ(data.json["dailyReward"].AsString(), "0;500") << "the second day's, still pending";
  EXPECT_NE(data.json["dailyRewardId"].AsString(), daily);
  EXPECT_EQ(data.json["weeklyReward"].AsString(), "");
}

// A database left at any older version comes up to date in one start, keeping what it holds:
// a pending reward gets an id, a duel settled with ratings counts as rated, a kept final stays,
// a board entry stays without a run behind it.
TEST_P(ResetsTest, EveryOlderSchemaMigratesToTheCurrentOne) {
  for (int from = 1; from < gameserver::kSchemaVersion; ++from) {
    SCOPED_TRACE("from version " + std::to_string(from));
    const std::string url = GetParam() == "sqlite"
                                ? "sqlite:" + (dir_ / ("v" + std::to_string(from) + ".sqlite")).string()
                                : PostgresCluster::Shared().NewDatabase();
    auto db = sql::Open(url);
    gameserver::MigrateSchema(*db, from);
    if (from < 6) db->Run("INSERT INTO rewards (player, kind, period, reward) VALUES (1, 0, 20850, '0;500')");
    if (from >= 3)
      db->Run(std::string("INSERT INTO duels (room_id, player1, player2, score1, score2, settled_ms, mu1_after") +
              (from >= 8 ? ", rated) VALUES ('old', 'a', 'b', 3, 1, 0, 26, 1)" : ") VALUES ('old', 'a', 'b', 3, 1, 0, 26)"));
    db->Run("INSERT INTO entries (board, period, player, score, tie, nid) VALUES (0, 20808, 1, 40, -1, -1)");
    if (from >= 5)
      db->Run("INSERT INTO duel_finals (room_id, side, player1, player2, score, other_score, at_ms) "
              "VALUES ('kept', 0, 'a', 'b', 7, 2, 0)");
    gameserver::MigrateSchema(*db);
    EXPECT_EQ(db->Run("SELECT MAX(version) FROM schema_version").rows[0].Int(0), gameserver::kSchemaVersion);
    EXPECT_EQ(db->Run("SELECT COUNT(*) FROM rewards WHERE id <> ''").rows[0].Int(0), from < 6 ? 1 : 0);
    EXPECT_EQ(db->Run("SELECT COUNT(*) FROM duels WHERE rated = 1").rows[0].Int(0), from >= 3 ? 1 : 0);
    EXPECT_EQ(db->Run("SELECT COUNT(*) FROM duel_finals").rows[0].Int(0), from >= 5 ? 1 : 0);
    EXPECT_EQ(db->Run("SELECT COUNT(*) FROM room_tickets").rows[0].Int(0), 0);
    EXPECT_EQ(db->Run("SELECT COUNT(*) FROM entries WHERE score = 40 AND run IS NULL").rows[0].Int(0), 1)
        << "a score posted before verification names no run";
    EXPECT_EQ(db->Run("SELECT COUNT(*) FROM runs").rows[0].Int(0), 0);
  }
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
  EXPECT_TRUE(Ack(client, players[0], data.json["weeklyRewardId"].AsString()).json["acknowledged"].AsBool());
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
    // The player with the lowest score takes the lead, which moves the others down one place:
    // players[0] becomes second and players[2] fourth, both in the 1;15 band.
    ASSERT_EQ(client.PostScore(players[99], 5000).status, 200);
    server->Stop();
  }
  // Down through Tuesday's and Wednesday's 07:00; back on Wednesday noon.
  clock_.Set(UtcMs(2026, 12, 23, 12));
  // No server ran while the clock moved, so starting this one has to close Monday before it
  // answers the queries below.
  auto server = StartServer();
  Client client(server->port());
  EXPECT_EQ(client.PlayerData(players[99]).json["dailyReward"].AsString(), "1;30") << "Monday's winner";
  EXPECT_EQ(client.PlayerData(players[0]).json["dailyReward"].AsString(), "1;15");
  EXPECT_EQ(client.PlayerData(players[2]).json["dailyReward"].AsString(), "1;15");
  EXPECT_EQ(server->CloseEndedPeriods(), 0) << "Tuesday had no entries and Monday is done";
  // This callback would pay a reward to whoever is asked about. ClosePeriod must return false for
  // Monday, which is already closed, so that nobody is paid twice.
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
  Reply data = client.PlayerData(top);
  EXPECT_EQ(data.json["dailyReward"].AsString(), "0;111");
  EXPECT_TRUE(Ack(client, top, data.json["dailyRewardId"].AsString()).json["acknowledged"].AsBool());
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
  // Percentages are rounded to the nearest whole number: 1 of 1000 is 0.1 and gives 0, while 199
  // of 200 is 99.5 and gives 100. A band of -1 means no reward, so a player alone on a board, at
  // 100 %, gets none. At 12 % and 15 % the daily and weekly bands differ.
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
  // A period includes its first millisecond, at 07:00, and ends just before the next 07:00.
  EXPECT_EQ(day(UtcMs(2026, 12, 21, 7)), day(UtcMs(2026, 12, 22, 6, 59, 59, 999)));
  EXPECT_EQ(day(UtcMs(2026, 12, 21, 7)), day(UtcMs(2026, 12, 21, 6, 59, 59, 999)) + 1);
  EXPECT_EQ(week(UtcMs(2026, 12, 20, 7)), week(UtcMs(2026, 12, 27, 6, 59, 59, 999)));
  EXPECT_EQ(week(UtcMs(2026, 12, 27, 7)), week(UtcMs(2026, 12, 20, 7)) + 1);
  EXPECT_EQ(week(UtcMs(2026, 12, 20, 6, 59)), week(UtcMs(2026, 12, 20, 7)) - 1) << "before 07:00 on Sunday";
  // The division must round down: an hour before the first 07:00 is a negative time, and cutting
  // it toward zero would put it in period 0 with the day that follows.
  EXPECT_EQ(day(UtcMs(1970, 1, 1, 6)), -1) << "before the first 07:00";
  // PeriodStartMs is the way back from a number to a time: a Thursday's week starts on the Sunday
  // before, at 07:00.
  EXPECT_EQ(gameserver::PeriodStartMs(Board::WeeklyDuel, week(UtcMs(2026, 12, 24))), UtcMs(2026, 12, 20, 7));
  // An overall board has the single period 0 whatever the time, so it does not reset.
  EXPECT_EQ(PeriodAt(Board::OverallSurvival, UtcMs(2026, 12, 24)), 0);
}

}  // namespace
