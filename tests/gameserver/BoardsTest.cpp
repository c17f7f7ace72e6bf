// Leaderboards: order, ties, ranks from the bucket counts, and the window around the player.
#include <algorithm>
#include <random>

#include "ServerHarness.h"

namespace {

using namespace test_support;
using gameserver::Board;

// Most tests fill the store directly, then read the boards through a server on the same database
// or straight from the store. Accounts get the keys 1, 2, 3 and so on in the order they are added,
// which is how the tests name players in store calls. Scores are stamped from clock_, so advancing
// it decides who reached a score first.
class BoardsTest : public GameServerTest {};
DRAVO_ON_EVERY_STORE(BoardsTest);

// Keeps the order of the reply, so a comparison checks the sorting as well as the numbers.
std::vector<std::int64_t> Rankings(const json::Value& board) {
  std::vector<std::int64_t> out;
  for (const json::Value& e : board.Items()) out.push_back(e["ranking"].AsInt64());
  return out;
}

TEST_P(BoardsTest, TiesGoToWhoReachedTheScoreFirstAndBestsOnlyRise) {
  auto server = StartServer();
  Client client(server->port());
  Player late = client.SignIn("device-of-the-late-player-0123456789", "Late");
  Player early = client.SignIn("device-of-the-early-player-012345678", "Early");
  Player top = client.SignIn("device-of-the-top-player-0123456789", "Top");
  ASSERT_EQ(client.PostScore(early, 300).status, 200);
  // Puts Late's 300 one second after Early's. Without this gap the time could not decide the tie.
  clock_.Advance(1000);
  ASSERT_EQ(client.PostScore(late, 300).status, 200);
  ASSERT_EQ(client.PostScore(top, 900).status, 200);
  clock_.Advance(1000);
  ASSERT_EQ(client.PostScore(early, 100).status, 200) << "a lower score is taken and changes nothing";
  // If this post renewed the time, Early's 300 would be newer than Late's and the two would swap
  // places below.
  ASSERT_EQ(client.PostScore(early, 300).status, 200) << "reaching the same score again keeps the early time";

  for (const char* path : {"/getDailyLeaderboardData.php", "/getOverallNormalLeaderboardData.php"}) {
    Reply r = client.Board(path, late);
    ASSERT_EQ(r.json.Size(), 3u) << r.body;
    EXPECT_EQ(r.json[0]["playerName"].AsString(), "Top");
    EXPECT_EQ(r.json[1]["playerName"].AsString(), "Early");
    EXPECT_EQ(r.json[2]["playerName"].AsString(), "Late");
    EXPECT_EQ(Rankings(r.json), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(r.json[2]["totalCount"].AsInt(), 3);
  }
  EXPECT_EQ(client.PlayerData(early).json["dailyHighScore"].AsInt(), 300);
  // Beating the tie later moves the late player up.
  ASSERT_EQ(client.PostScore(late, 301).status, 200);
  EXPECT_EQ(client.Board("/getDailyLeaderboardData.php", late).json[1]["playerName"].AsString(), "Late");
}

TEST_P(BoardsTest, WindowEdges) {
  auto store = Store();
  std::vector<Player> players;
  // Scores fall from 1500 for p0 to 10 for p149, so player i is ranked i + 1.
  for (int i = 0; i < 150; ++i) players.push_back(AddPlayer(*store, "p" + std::to_string(i), 10 * (150 - i)));
  // A score of -1 adds the account without putting it on the board, so the total stays at 150.
  Player absent = AddPlayer(*store, "absent", -1);
  auto server = StartServer();
  Client client(server->port());
  // A window has 99 rows, 49 on each side of the viewer where there is room: rank 75 sees 26 to
  // 124. Near an edge it shifts instead of shrinking: rank 121 would reach to 170, so it gets 52
  // to 150.
  struct Case {
    const char* what;
    Player viewer;
    std::int64_t firstRanking, lastRanking;
  } cases[] = {
      {"first", players[0], 1, 99},
      {"middle", players[74], 26, 124},
      {"last", players[149], 52, 150},
      {"near the end", players[120], 52, 150},
      {"absent: the top", absent, 1, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client.Board("/getDailyLeaderboardData.php", c.viewer);
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.json.Size(), 99u);
    auto rankings = Rankings(r.json);
    EXPECT_EQ(rankings.front(), c.firstRanking);
    EXPECT_EQ(rankings.back(), c.lastRanking);
    for (std::size_t i = 0; i < rankings.size(); ++i) {
      EXPECT_EQ(rankings[i], c.firstRanking + static_cast<std::int64_t>(i));
      EXPECT_EQ(r.json[i]["playerName"].AsString(), "p" + std::to_string(rankings[i] - 1));
      EXPECT_EQ(r.json[i]["totalCount"].AsInt(), 150);
    }
  }
  // Alone on a board: the weekly duel board has only the one who played.
  store->RecordDuel(1, gameserver::DuelOutcome::Win, 27.0, 7.0, gameserver::PeriodAt(Board::WeeklyDuel, clock_.NowMs()),
                    clock_.NowMs());
  Reply alone = client.Board("/getWeeklyLeaderboardData.php", players[0]);
  ASSERT_EQ(alone.json.Size(), 1u) << alone.body;
  EXPECT_EQ(alone.json[0]["ranking"].AsInt(), 1);
  EXPECT_EQ(alone.json[0]["totalCount"].AsInt(), 1);
  EXPECT_EQ(alone.json[0]["playedDuelThisWeek"].AsInt(), 1);
  // On the weekly duel board this field carries the number of wins, not a survival score.
  EXPECT_EQ(alone.json[0]["dailyHighScore"].AsString(), "1");
  // The rating is 1000 + 40 * (mu - 3 * sigma), here 1000 + 40 * (27 - 21) = 1240.
  EXPECT_EQ(alone.json[0]["rating"].AsString(), "1240");
}

// Ranks come from bucket counts: check them against a plain sort over a wide spread of scores,
// with ties and with scores that move between buckets.
TEST_P(BoardsTest, RanksMatchASortOfTheBoard) {
  auto store = Store();
  // The fixed seed gives the same scores on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Zero, the top score and values on both sides of 64, 4096 and 262144, the powers of 64, where
  // an off-by-one in a bucket would show.
  std::vector<std::int64_t> scoreChoices{0, 1, 63, 64, 65, 4095, 4096, 262143, 262144, 9'999'999, 10'000'000};
  // The test's own copy of what the store should hold, sorted below to get the expected ranks.
  struct Row {
    std::int64_t key, score, reachedMs;
  };
  std::vector<Row> rows;
  std::int64_t period = gameserver::PeriodAt(Board::DailySurvival, clock_.NowMs());
  for (int i = 0; i < 120; ++i) {
    // Every third player draws from the 11 fixed scores. That makes 40 draws, so ties are certain;
    // the others spread over 0 to 10,000,000.
    std::int64_t score = i % 3 == 0 ? scoreChoices[random() % scoreChoices.size()] : random() % 10'000'001;
    AddPlayer(*store, "r" + std::to_string(i), score);
    rows.push_back({i + 1, score, clock_.NowMs()});
    // One millisecond between players gives each score its own time, so equal scores have a
    // definite order.
    clock_.Advance(1);
  }
  // Each draw adds 1 to 300000 points before the cap at 10,000,000, and the same player may be
  // drawn more than once.
  for (int i = 0; i < 40; ++i) {
    Row& r = rows[random() % rows.size()];
    std::int64_t better = std::min<std::int64_t>(10'000'000, r.score + 1 + random() % 300000);
    store->PostScore(r.key, better, 1, "", period, clock_.NowMs());
    r = {r.key, better, clock_.NowMs()};
    clock_.Advance(1);
  }
  // Higher scores come first, then earlier times, then lower keys. Keys are unique, so no two rows
  // compare equal and the sorted order is the only one possible.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.score != b.score ? a.score > b.score : a.reachedMs != b.reachedMs ? a.reachedMs < b.reachedMs : a.key < b.key;
  });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // This window holds only the player asked for, so the rank must come from counting and not
    // from a position in the reply. The total still covers all 120 players.
    auto window = store->Window(Board::DailySurvival, period, rows[i].key, 1, 0);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0].ranking, static_cast<std::int64_t>(i + 1)) << "score " << rows[i].score;
    EXPECT_EQ(window[0].score, rows[i].score);
    EXPECT_EQ(window[0].totalCount, 120);
  }
}

TEST_P(BoardsTest, DuelBoardsFollowTheSettledDuels) {
  auto store = Store();
  // A and B have no survival score and Idle has no duels, so each kind of board must leave someone
  // out.
  Player a = AddPlayer(*store, "A", -1), b = AddPlayer(*store, "B", -1), idle = AddPlayer(*store, "Idle", 50);
  std::int64_t now = clock_.NowMs(), week = gameserver::PeriodAt(Board::WeeklyDuel, now);
  store->RecordDuel(1, gameserver::DuelOutcome::Win, 29.0, 7.0, week, now);
  store->RecordDuel(2, gameserver::DuelOutcome::Loss, 21.0, 7.5, week, now);
  // A's rating follows the latest values: 1000 + 40 * (30 - 19.5) = 1420. B's is 1000 + 40 * (21 -
  // 22.5) = 940.
  store->RecordDuel(1, gameserver::DuelOutcome::Win, 30.0, 6.5, week, now + 1);
  auto server = StartServer();
  Client client(server->port());

  Reply weekly = client.Board("/getWeeklyLeaderboardData.php", b);
  ASSERT_EQ(weekly.json.Size(), 2u) << weekly.body;
  EXPECT_EQ(weekly.json[0]["playerName"].AsString(), "A");
  EXPECT_EQ(weekly.json[0]["dailyHighScore"].AsString(), "2");
  EXPECT_EQ(weekly.json[1]["dailyHighScore"].AsString(), "0") << "a lost duel still puts the player on the week's board";

  // Idle is not on this board but may still read it, and gets the players who are.
  Reply overall = client.Board("/getOverallDuelLeaderboardData.php", idle);
  ASSERT_EQ(overall.json.Size(), 2u);
  EXPECT_EQ(overall.json[0]["rating"].AsString(), "1420");
  // The overall duel board puts the rating in this field, where the weekly one puts the wins.
  EXPECT_EQ(overall.json[0]["dailyHighScore"].AsString(), "1420");
  EXPECT_EQ(overall.json[1]["rating"].AsString(), "940");

  Reply survival = client.Board("/getDailyLeaderboardData.php", idle);
  // Only Idle is listed: duels alone do not bring a player onto the survival board.
  ASSERT_EQ(survival.json.Size(), 1u);
  EXPECT_EQ(survival.json[0]["playedDuelThisWeek"].AsInt(), 0);
  EXPECT_EQ(client.PlayerData(a).json["rating"].AsInt(), 1420);
  EXPECT_EQ(client.PlayerData(a).json["duelIp"].AsString(), "127.0.0.1");
}

}  // namespace
