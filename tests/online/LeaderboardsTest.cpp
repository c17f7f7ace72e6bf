// The leaderboards screen's rules: the rows numbered from the player's place with the grid moved
// to it, at most 99 rows, the four lists and their toggles, late and bad answers, and the bands.
#include <gtest/gtest.h>

#include <sstream>

#include "OnlineFixture.h"
#include "game/core/Translator.h"
#include "game/online/LeaderboardsPanel.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiRect.h"

namespace {

using engine::GameObject;

constexpr float kStartY = 40;  // the grid's position as the screen is built

// Puts each label on a child object of its own and returns the component, so that callers can
// store its address in the panel's and rows' pointer fields.
ui::Label& LabelOn(GameObject& parent, const char* name) {
  return GameObject::Create(name, &parent.transform()).AddComponent<ui::Label>();
}

// Builds a popup whose band objects are added in order, so entry i of itemsList is "Band" followed
// by i.
RewardsListPopup& Bands(GameObject& parent, const char* name) {
  GameObject& o = GameObject::Create(name, &parent.transform());
  auto& popup = o.AddComponent<RewardsListPopup>();
  for (int i = 0; i < RewardsListPopup::kBandCount; ++i)
    popup.itemsList.emplace_back(&GameObject::Create("Band" + std::to_string(i), &o.transform()));
  popup.yourPercantageText = &LabelOn(o, "Text");
  return popup;
}

// One entry as the server writes it.
struct Entry {
  std::string id, name;
  long long ranking = 0, total = 0;
  int playedDuel = 1;
};

// Writes the JSON by hand, with rating, score and multiplier as quoted numbers but ranking and
// totalCount bare. Names and ids are not escaped, so they must not hold quotes or backslashes.
// Scores fall by one per entry: the first has 5000, the third 4998.
std::string Answer(const std::vector<Entry>& entries) {
  std::ostringstream s;
  s << "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // The comma goes before every entry but the first, so an empty vector gives "[]".
    s << (i ? "," : "") << R"({"playerId":")" << e.id << R"(","playerName":")" << e.name
      << R"(","rating":"1040","dailyHighScore":")" << 5000 - i << R"(","itemsList":"1;sword1;hat1;;;","multiplier":"3",)"
      << R"("ranking":)" << e.ranking << R"(,"totalCount":)" << e.total << R"(,"playedDuelThisWeek":)" << e.playedDuel << "}";
  }
  s << "]";
  return s.str();
}

// `count` entries of a list of `total`, the player's own at `own` (-1: none) with place `ranking`.
std::string Window(int count, int own = -1, long long ranking = 0, long long total = 1000, int playedDuel = 1) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    // With `own` at -1 no index matches, and the list is made of strangers only.
    const bool mine = i == own;
    // Counts the other places outward from the player's. With own = 7 and ranking = 120, entry 0
    // gets 113 and entry 8 gets 121. With the defaults the sum is 0 + 1 + i, so the places run 1,
    // 2, 3.
    entries.push_back({mine ? "me" : "p" + std::to_string(i), mine ? "Me" : "Player " + std::to_string(i),
                       mine ? ranking : ranking - own + i, total, playedDuel});
  }
  return Answer(entries);
}

class LeaderboardsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The expected texts are put together from these entries, for example "weekly" and "duel" into
    // "Weekly Duel", so changing one here changes what the toggle test must expect.
    for (const auto& [key, text] : std::vector<std::pair<const char*, const char*>>{
             {"daily", "Daily"}, {"weekly", "Weekly"}, {"overall", "Overall"}, {"normal", "Survival"}, {"duel", "Duel"},
             {"dailyReset", "Resets daily at"}, {"weeklyReset", "Resets weekly on"}, {"sunday", "Sunday"},
             {"youAreAtTopPercentage", "Top "}, {"youHaventPlayedDuel", "No duel yet"}})
      Translator::table().Set(key, text);
  }

  // The screen's parts as the scene holds them: 99 rows of labels in a grid, the band popups.
  void Build() {
    GameObject& root = GameObject::Create("Leaderboards");
    // Switched off while the parts are wired and on again as the last step, so the panel first
    // becomes active with its pointers set.
    root.SetActive(false);
    panel = &root.AddComponent<LeaderboardsPanel>();
    GameObject& grid = GameObject::Create("Grid", &root.transform());
    grid.AddComponent<ui::UiRect>().anchoredPosition = {0, kStartY};
    for (int i = 0; i < LeaderboardsPanel::kMaxRows; ++i) {
      GameObject& row = GameObject::Create("Row" + std::to_string(i), &grid.transform());
      auto& item = row.AddComponent<LeaderboardItem>();
      item.nameText = &LabelOn(row, "Name");
      item.rank = &LabelOn(row, "Score");
      // Field and label names cross here: `score` is the field that receives the place, such as
      // "113th", and it is what Place() reads.
      item.score = &LabelOn(row, "Place");
      item.multiplier = &LabelOn(row, "Mastery");
      item.duelRanking = &LabelOn(row, "Rating");
      row.SetActive(false);
    }
    // Only the grid is handed over. The tests later reach the rows through the panel's own
    // leaderboardItems.
    panel->gridObject = &grid;
    panel->loadingObject = &GameObject::Create("Loading", &root.transform());
    panel->titleText = &LabelOn(root, "Title");
    panel->typeButtonText = &LabelOn(root, "Toggle");
    panel->typeButtonText2 = &LabelOn(root, "Toggle2");
    panel->textTimeLeft = &LabelOn(root, "TimeLeft");
    panel->ownPlaceText = &LabelOn(root, "Place");
    panel->emptyNote = &GameObject::Create("EmptyNote", &root.transform());
    panel->rewardButton = &GameObject::Create("RewardButton", &root.transform());
    panel->dailyRewards = &Bands(root, "DailyRewards");
    panel->weeklyRewards = &Bands(root, "WeeklyRewards");
    root.SetActive(true);
  }
  // The screen opened by a player unknown to the server (nothing is fetched), then known as "me".
  void Open() {
    Build();
    engine::Engine::Step(1.f / 60);
    // Set after the first frame, because with an id already known that frame would ask the server
    // for a list. "me" is the id Window() gives the player's entry, which is how the panel finds
    // it in answers passed straight to OnLoadComplete.
    SetupManager::socialId = "me";
  }

  LeaderboardItem& Row(int i) { return *panel->leaderboardItems.at(static_cast<size_t>(i)); }
  std::string Place(int i) { return Row(i).score->text(); }
  // Counts rows that are switched on, including those scrolled out of view, which stay active and
  // only have an alpha of 0.
  int ShownRows() {
    int n = 0;
    for (auto& row : panel->leaderboardItems) n += row->gameObject().activeSelf();
    return n;
  }
  bool IsPlayerRow(int i) { return panel->playerItem.get() == &Row(i).gameObject(); }

  LeaderboardsPanel* panel = nullptr;
};

TEST_F(LeaderboardsTest, RowsCountFromThePlayersPlaceAndTheGridMovesToIt) {
  struct Case {
    int own;
    long long ranking;
    const char* firstPlace;
    const char* ownPlace;
    float gridY;
  };
  // Rows stand three to a step of 268 units, and the grid moves to put the player's step in the
  // middle: y = kStartY + (own / 3 - 1) * 268. Entry 7 is on step 2 and gives +268, entry 3 on
  // step 1 gives no move, and entry 40 on step 13 gives 12 * 268. The first place is ranking -
  // own, so 120 - 7 = 113.
  const Case cases[] = {
      {7, 120, "113th", "120th", kStartY + 268},  // the third step: one step up
      {0, 1, "1st", "1st", kStartY - 268},        // the first step sits in the middle of the view
      {2, 3, "1st", "3rd", kStartY - 268},
      {3, 50, "47th", "50th", kStartY},
      {40, 41, "1st", "41st", kStartY + 12 * 268},
  };
  Open();
  // All cases use the same panel, so each answer must place the grid afresh and not add to the
  // position left by the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE("own entry at " + std::to_string(c.own));
    panel->OnLoadComplete(Window(60, c.own, c.ranking));
    EXPECT_EQ(Place(0), c.firstPlace);
    EXPECT_EQ(Place(c.own), c.ownPlace);
    EXPECT_TRUE(IsPlayerRow(c.own));
    EXPECT_EQ(panel->ownPlaceText->text(), c.ownPlace);
    EXPECT_FLOAT_EQ(panel->GridY(), c.gridY);
  }
  // The previous case left the grid twelve steps away, so finding it at kStartY shows that a list
  // without the player resets it.
  panel->OnLoadComplete(Window(60));
  EXPECT_EQ(Place(0), "1st") << "without the player the places count from 1";
  EXPECT_EQ(panel->ownPlaceText->text(), "\u2013");
  EXPECT_FLOAT_EQ(panel->GridY(), kStartY) << "and the list shows its top";
}

TEST_F(LeaderboardsTest, AnswersShowAtMost99RowsAndHideTheRest) {
  Open();
  // There are 120 entries for 99 rows; the last 21 have no row to go to and must be dropped
  // without harm.
  panel->OnLoadComplete(Window(120));
  EXPECT_EQ(ShownRows(), 99);
  EXPECT_EQ(Place(98), "99th");
  EXPECT_FALSE(panel->emptyNote->activeSelf());
  panel->OnLoadComplete("[]");
  EXPECT_EQ(ShownRows(), 0);
  EXPECT_TRUE(panel->emptyNote->activeSelf()) << "an empty list says so";
  // Shrinking and growing are both covered: after 99 rows and then none, exactly five come back,
  // and row 5, the first past the end, stays hidden.
  panel->OnLoadComplete(Window(5));
  EXPECT_FALSE(panel->emptyNote->activeSelf());
  EXPECT_EQ(ShownRows(), 5);
  EXPECT_FALSE(Row(5).gameObject().activeSelf());
  EXPECT_EQ(Row(4).nameText->text(), "Player 4");
  EXPECT_EQ(Row(4).dressString, "1;sword1;hat1;;;");
  EXPECT_EQ(Row(4).duelRanking->text(), "1040");
  EXPECT_FALSE(panel->loadingObject->activeSelf());
}

TEST_F(LeaderboardsTest, ScrollingMovesByStepsWithinTheListAndShowsNineRows) {
  Open();
  // Twenty rows make steps 0 to 6, the last with only two rows. The player at index 10 is on step
  // 3, so steps 2 to 4 are in view, which are rows 6 to 14.
  panel->OnLoadComplete(Window(20, 10, 11));  // steps 0 to 6; the player's step 3 in the middle
  // Visibility is read from the alpha, since rows outside the view stay active.
  auto inView = [&](int i) { return Row(i).gameObject().GetComponent<ui::CanvasGroup>()->alpha() > 0; };
  EXPECT_FLOAT_EQ(panel->GridY(), kStartY + 2 * 268);
  EXPECT_FALSE(inView(5));
  EXPECT_TRUE(inView(6));
  EXPECT_TRUE(inView(14));
  EXPECT_FALSE(inView(15));
  // Far more steps than exist, so the move is cut off at step 6 in the middle: (6 - 1) * 268.
  panel->Scroll(100);
  EXPECT_FLOAT_EQ(panel->GridY(), kStartY + 5 * 268) << "the last step stays in the middle of the view";
  EXPECT_TRUE(inView(19));
  // Cut off at step 0 in the middle, which leaves the top third of the view empty; only steps 0
  // and 1, rows 0 to 5, are visible.
  panel->Scroll(-100);
  EXPECT_FLOAT_EQ(panel->GridY(), kStartY - 268) << "the first step down to the middle, as for the top player";
  EXPECT_TRUE(inView(0));
  EXPECT_TRUE(inView(5));
  EXPECT_FALSE(inView(6));
}

TEST_F(LeaderboardsTest, AListWithoutThePlayerHighlightsNobodyAndBadAnswersChangeNothing) {
  Open();
  panel->OnLoadComplete(Window(10, 4, 30));
  ASSERT_TRUE(IsPlayerRow(4));
  panel->OnLoadComplete(Window(10));
  EXPECT_FALSE(panel->playerItem) << "a stranger's row must not keep wobbling";
  // The highlight scales the player's row, so dropping the highlight must also put the scale back
  // to exactly 1.
  EXPECT_EQ(Row(4).gameObject().transform().localScale().x, 1);

  panel->OnLoadComplete(Window(10, 2, 12));
  // Four ways to be wrong: not JSON, an object where a list is expected, a list of numbers, and an
  // entry whose ranking is text. That last one names the player, so applying it halfway would show
  // in the checks below.
  for (const char* bad : {"not json", R"({"ranking": 1})", "[1, 2]", R"([{"playerId": "me", "ranking": "first"}])"}) {
    SCOPED_TRACE(bad);
    // The log is not cleared between cases, so the count is compared with the one from before the
    // call.
    const int before = LogCount("the rows stay as they were");
    panel->OnLoadComplete(bad);
    EXPECT_EQ(LogCount("the rows stay as they were"), before + 1);
    EXPECT_EQ(ShownRows(), 10);
    EXPECT_EQ(Place(0), "10th");
    EXPECT_TRUE(IsPlayerRow(2));
  }
}

TEST_F(LeaderboardsTest, BandsOfBothListsAtTheirBoundaries) {
  struct Case {
    long long ranking, total;
    int p, dailyBand, weeklyBand;
  };
  // The percentage is ranking / total rounded to the nearest whole: 1 of 3 gives 33, 1 of 1000
  // gives 0 and 999 of 1000 gives 100. A total of 0 gives 100 rather than dividing by zero. The
  // lists cut their bands differently: 12 percent is band 3 daily but 2 weekly, and the weekly
  // list changes from band 2 to 3 between 15 and 16. At 100 there is no band, which is -1.
  const Case cases[] = {
      {1, 1000, 0, 0, 0},  {12, 100, 12, 3, 2}, {10, 100, 10, 2, 2}, {15, 100, 15, 3, 2},
      {16, 100, 16, 3, 3}, {80, 100, 80, 5, 5}, {1, 3, 33, 4, 4},    {5, 0, 100, -1, -1},
      {999, 1000, 100, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ranking) + " of " + std::to_string(c.total));
    const int p = RewardsListPopup::TopPercentage(c.ranking, c.total);
    EXPECT_EQ(p, c.p);
    EXPECT_EQ(RewardsListPopup::Band(p, true), c.dailyBand);
    EXPECT_EQ(RewardsListPopup::Band(p, false), c.weeklyBand);
  }
}

TEST_F(LeaderboardsTest, TheOwnEntrySetsTheBandOfItsListUnlessNoDuelWasPlayed) {
  Open();
  panel->OnLoadComplete(Window(20, 11, 12, 100));
  EXPECT_EQ(panel->dailyRewards->index, 3);
  EXPECT_EQ(panel->dailyRewards->yourPercantageText->text(), "Top 12");
  // Place 90 of 100 has no band of its own, so index keeps the 3 from the answer before while
  // percentage still follows to 90.
  panel->OnLoadComplete(Window(20, 11, 90, 100));
  EXPECT_EQ(panel->dailyRewards->index, 3) << "past the last band the band stays";
  EXPECT_EQ(panel->dailyRewards->percentage, 90);

  panel->ToggleType();  // the weekly duel list
  panel->OnLoadComplete(Window(20, 11, 12, 100, 0));
  EXPECT_EQ(panel->weeklyRewards->yourPercantageText->text(), "No duel yet");
  // Place 12 of 100 would give weekly band 2, as the next answer shows; with no duel played the
  // index is still -1.
  EXPECT_EQ(panel->weeklyRewards->index, -1);
  panel->OnLoadComplete(Window(20, 11, 12, 100, 1));
  EXPECT_EQ(panel->weeklyRewards->index, 2);

  panel->ToggleType2();  // overall lists have no bands
  // Place 1 of 100 is a different percentage from the 12 before, yet the weekly index must keep
  // its 2, as an overall answer does not touch the bands.
  panel->OnLoadComplete(Window(20, 11, 1, 100, 1));
  EXPECT_EQ(panel->weeklyRewards->index, 2);
  EXPECT_FALSE(panel->rewardButton->activeSelf());
}

TEST_F(LeaderboardsTest, TheTogglesFetchTheFourListsWithTheirTexts) {
  ASSERT_TRUE(SignInAsPlayer());
  Build();
  enum Toggle { kOpen, kFirst, kSecond };
  struct Step {
    Toggle toggle;
    const char* path;
    const char* title;
    const char* toggleText;
    const char* toggle2Text;
    const char* timeLeft;
  };
  // Each step starts from the list the one before left, so the order matters. The first toggle
  // swaps survival and duel and, outside the overall lists, daily and weekly with them. The second
  // goes to the overall list of the same kind and back: overall survival returns to daily, overall
  // duel to weekly. The buttons name the list kind a press would lead to.
  const Step steps[] = {
      {kOpen, "/getDailyLeaderboardData.php", "Daily Survival", "Duel", "Overall", "Resets daily at\n07:00 UTC"},
      {kFirst, "/getWeeklyLeaderboardData.php", "Weekly Duel", "Survival", "Overall",
       "Resets weekly on\nSunday 07:00 UTC"},
      {kSecond, "/getOverallDuelLeaderboardData.php", "Overall Duel", "Survival", "Weekly", ""},
      {kFirst, "/getOverallNormalLeaderboardData.php", "Overall Survival", "Duel", "Daily", ""},
      {kSecond, "/getDailyLeaderboardData.php", "Daily Survival", "Duel", "Overall",
       "Resets daily at\n07:00 UTC"},
  };
  int daily = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.title);
    if (s.toggle == kFirst) panel->ToggleType();
    else if (s.toggle == kSecond) panel->ToggleType2();
    else engine::Engine::Step(1.f / 60);  // the first frame opens the screen
    // The daily list is fetched twice, on opening and in the last step, so its expected count runs
    // up to 2 while each other path stays at 1.
    daily += std::string(s.path) == "/getDailyLeaderboardData.php";
    ASSERT_TRUE(web_test::Settle());
    EXPECT_EQ(server.RequestsTo(s.path).size(), std::string(s.path) == "/getDailyLeaderboardData.php" ? daily : 1);
    EXPECT_EQ(panel->titleText->text(), s.title);
    EXPECT_EQ(panel->typeButtonText->text(), s.toggleText);
    EXPECT_EQ(panel->typeButtonText2->text(), s.toggle2Text);
    EXPECT_EQ(panel->textTimeLeft->text(), s.timeLeft);
    // The reward button goes with the reset time: both are there for daily and weekly lists, and
    // an empty time text means no button.
    EXPECT_EQ(panel->rewardButton->activeSelf(), *s.timeLeft != '\0');
  }
}

TEST_F(LeaderboardsTest, AnAnswerToAListToggledAwayFromIsDropped) {
  ASSERT_TRUE(SignInAsPlayer());
  // The server hands out the id at sign-in here, so the answers must use it in place of the fixed
  // "me".
  const std::string me = *SetupManager::socialId;
  // Two entries here against one in the weekly answer, so the number of shown rows tells which
  // list filled the screen.
  server.Answer("/getDailyLeaderboardData.php", {200, Answer({{"d1", "Daily One", 1, 2}, {me, "Me", 2, 2}}), "application/json", true});
  server.Answer("/getWeeklyLeaderboardData.php", {200, Answer({{me, "Me", 1, 1}})});
  Build();
  engine::Engine::Step(1.f / 60);  // the daily list is asked for; its answer is held back
  panel->ToggleType();
  ASSERT_TRUE(web_test::RunUntil([&] { return !server.RequestsTo("/getWeeklyLeaderboardData.php").empty(); }));
  // The weekly rows must be on screen before the daily answer is released; otherwise the daily one
  // might not come last and the test would prove nothing.
  ASSERT_TRUE(web_test::RunUntil([&] { return ShownRows() == 1; })) << "the weekly list arrived";
  server.Release();
  ASSERT_TRUE(web_test::Settle());
  EXPECT_EQ(ShownRows(), 1) << "the daily list, answered last, no longer fills the rows";
  EXPECT_EQ(Row(0).nameText->text(), "Me");
  EXPECT_EQ(LogCount("arrived late and is dropped"), 1);
}

}  // namespace
