// Closing the daily and weekly boards at 07:00 UTC, their rewards, and the acknowledgement.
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
    gameserver::MigrateSchema(*db, 4);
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
