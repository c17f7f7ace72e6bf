// The duel's rules that need no network: the rating from the sign-in's answer, the published
// properties, the state machine's decisions, outcomes, jades and poses, and the duel
// achievements and streaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/data/SetupManager.h"
#include "game/modes/DuelHud.h"
#include "game/modes/DuelManager.h"
#include "game/modes/DuelRules.h"
#include "game/modes/MatchmakingManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"

namespace {

using SM = SetupManager;
using Outcome = DuelRules::Outcome;
using State = DuelManager::State;

// The real configuration and a saved state in a fresh folder.
class DuelRulesTest : public ::testing::Test {
 protected:
  // The order matters: FreshState loads "Data/Config" through Resources, so the root has to be set
  // first, and a failed ASSERT inside FreshState returns from that helper alone.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Debug::SetEcho(false);
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
    FreshState();
  }
  // A new saved state and the configuration read into it.
  void FreshState() {
    // Empty only on the first call, from SetUp. A later call within one test closes the storage
    // before deleting the folder it was opened on.
    if (!dir_.empty()) {
      prefs::Storage::Close();
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and only after it
    // succeeds does `pattern` hold the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "dravo-duel-rules-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(prefs::Storage::Open(dir_));
    // SetupManager's state is static and outlives a test. It is cleared before the configuration
    // is loaded, so no values from the previous case or test remain.
    SM::ResetState();
    const auto config = engine::Resources::LoadText("Data/Config");
    ASSERT_TRUE(config && SM::LoadConfiguration(*config));
  }
  void TearDown() override {
    engine::Engine::Reset();
    SM::ResetState();
    prefs::Storage::Close();
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Created on first use, so a test that never calls this runs without a manager. The component is
  // reached through its static `instance`, not through the object created here.
  static MatchmakingManager& Manager() {
    if (!MatchmakingManager::instance) engine::GameObject::Create("MatchmakingManager").AddComponent<MatchmakingManager>();
    return *MatchmakingManager::instance;
  }
  std::filesystem::path dir_;
};

TEST_F(DuelRulesTest, TheSignInAnswerGivesTheRatingInSinglePrecisionAndSavesIt) {
  struct Case {
    const char *mu, *sigma;
    int rating;
  };
  // The three cases fit 1000 + 40 * (mu - 3 * sigma): 25 and 5 give 10 and so 1400, 30 and 2 give
  // 24 and so 1960, 20 and 8 give -4 and so 840, below the base.
  for (const Case& c : {Case{"25", "5", 1400}, Case{"30", "2", 1960}, Case{"20", "8", 840}}) {
    ASSERT_TRUE(Manager().TakeAuthenticationAnswer({{"name", std::string("Ayla")}, {"mu", std::string(c.mu)},
                                                    {"sigma", std::string(c.sigma)}}));
    // One number must reach four places: the static rating, the protected saved value, the local
    // participant at index 0 and the property other players read.
    EXPECT_EQ(SM::rating, c.rating) << c.mu << " " << c.sigma;
    EXPECT_EQ(prefs::ProtectedPrefs::GetInt("rating", 0), c.rating);
    EXPECT_EQ(MatchmakingManager::players[0].rating, c.rating);
    EXPECT_EQ(MatchmakingManager::players[0].name, "Ayla");
    EXPECT_EQ(rooms::Get<std::int32_t>(Manager().service().LocalPlayer().customProperties, "rating"), c.rating);
  }
}

TEST_F(DuelRulesTest, AnAnswerWithoutNumericTextsSetsNoRatingParticipantOrProperties) {
  // A value none of the answers would produce, so any write by a rejected answer shows up below.
  SM::rating = 1234;
  // The first two have the right value but the wrong type, since the answer carries numbers as
  // text. "25x" starts with a number, and "nan" is a text that strtod would accept.
  const rooms::PropertyValue bad[] = {std::int32_t{25}, 25.0f, std::string("abc"), std::string("25x"), std::string(""),
                                      std::string("nan"), std::monostate{}};
  // Each bad value is tried in either field with the other one good, so checking only mu or only
  // sigma would fail here.
  for (const auto& v : bad) {
    EXPECT_FALSE(Manager().TakeAuthenticationAnswer({{"name", std::string("Ayla")}, {"mu", v}, {"sigma", std::string("5")}}));
    EXPECT_FALSE(Manager().TakeAuthenticationAnswer({{"name", std::string("Ayla")}, {"mu", std::string("25")}, {"sigma", v}}));
  }
  EXPECT_FALSE(Manager().TakeAuthenticationAnswer({{"name", std::string("Ayla")}}));
  EXPECT_EQ(SM::rating, 1234);
  EXPECT_TRUE(MatchmakingManager::players[0].name.empty());
  EXPECT_FALSE(Manager().service().LocalPlayer().customProperties.count("rating"));
}

TEST_F(DuelRulesTest, PublishedPropertiesNameTheEquipmentAndSkipAHatWithoutWieldSlots) {
  rooms::Properties p = DuelRules::PlayerProperties(25, 5, 1400);
  EXPECT_EQ(rooms::Get<std::string>(p, "weapon"), SM::GetCategory(SM::Weapons)->equippedItemId);
  EXPECT_FALSE(p.count("head")) << "the bare hat has no wield slot";
  EXPECT_EQ(rooms::Get<std::int32_t>(p, "weaponLevel"), 1);
  // Get yields an empty optional for a missing key, so this demands a published float 0, not
  // merely the absence of a multiplier.
  EXPECT_EQ(rooms::Get<float>(p, "multiplier"), 0.0f);
  for (const char* key : {"cape", "skin", "victoryPose"}) EXPECT_TRUE(rooms::Get<std::string>(p, key)) << key;
  // The properties are a snapshot of the equipment, so they have to be built again after the hat
  // changes.
  SM::items.at("hat2")->Equip();
  p = DuelRules::PlayerProperties(25, 5, 1400);
  EXPECT_EQ(rooms::Get<std::string>(p, "head"), "hat2");
}

TEST_F(DuelRulesTest, DuelStatesFollowWhatEachSideCanSee) {
  // One player in the room: the master waits; both ready: it starts.
  EXPECT_FALSE(DuelManager::StartsCountdown(true, 1, true));
  EXPECT_FALSE(DuelManager::StartsCountdown(true, 2, false));
  EXPECT_FALSE(DuelManager::StartsCountdown(false, 2, true));
  EXPECT_TRUE(DuelManager::StartsCountdown(true, 2, true));
  struct Ahead {
    bool present, ready;
    int own, theirs, alive;
    bool ends;
  };
  for (const Ahead& c : {Ahead{true, false, 10, 8, 0, true},   // the opponent died behind: done once cleared
                         Ahead{true, false, 10, 8, 3, false},  // ... not before
                         Ahead{true, false, 8, 10, 0, false},  // the opponent died ahead: play on
                         Ahead{true, false, 9, 9, 0, false},   // level: play on
                         Ahead{true, true, 10, 8, 0, false},   // the opponent still fights
                         Ahead{false, false, 1, 0, 0, true}})  // the opponent left while behind
    EXPECT_EQ(DuelManager::EndsAhead(c.present, c.ready, c.own, c.theirs, c.alive), c.ends)
        << c.present << c.ready << c.own << c.theirs << c.alive;
  // A finished side calls the duel over when nobody is left to wait for; the master stays until
  // the opponent has gone.
  EXPECT_TRUE(DuelManager::SendsGameOver(false, false, false));
  EXPECT_TRUE(DuelManager::SendsGameOver(true, true, false));
  EXPECT_FALSE(DuelManager::SendsGameOver(true, false, false));
  EXPECT_FALSE(DuelManager::SendsGameOver(true, true, true));
  EXPECT_TRUE(DuelManager::LeavesAfterGameOver(false, true));
  EXPECT_FALSE(DuelManager::LeavesAfterGameOver(true, true));
  EXPECT_TRUE(DuelManager::LeavesAfterGameOver(true, false));
  // A room lost for good ends a duel that has begun; one still waiting is the HUD's to leave,
  // and one that is over stays on its results.
  using S = DuelManager::State;
  for (S state : {S::Countdown, S::Game, S::Dead}) EXPECT_TRUE(DuelManager::EndsForLostRoom(state, false));
  for (S state : {S::Initializing, S::WaitingForPlayers, S::GameOver})
    EXPECT_FALSE(DuelManager::EndsForLostRoom(state, false));
  EXPECT_FALSE(DuelManager::EndsForLostRoom(S::Game, true));
}

TEST_F(DuelRulesTest, OutcomesJadesAndPoses) {
  EXPECT_EQ(DuelRules::OutcomeOf(0, 0), Outcome::Draw);
  EXPECT_EQ(DuelRules::OutcomeOf(7, 7), Outcome::Draw);
  EXPECT_EQ(DuelRules::OutcomeOf(8, 7), Outcome::Win);
  EXPECT_EQ(DuelRules::OutcomeOf(6, 7), Outcome::Loss);
  EXPECT_EQ(DuelRules::Jades(Outcome::Win), 5);
  EXPECT_EQ(DuelRules::Jades(Outcome::Loss), 0);
  EXPECT_EQ(DuelRules::Jades(Outcome::Draw), 2);
  EXPECT_STREQ(DuelRules::DefeatPose("VictoryPose5"), "DefeatPose1");
  EXPECT_STREQ(DuelRules::DefeatPose("VictoryPose0"), "DefeatPose0");
  EXPECT_STREQ(DuelRules::ScoreKey(true), "team1Score");
  EXPECT_STREQ(DuelRules::ScoreKey(false), "team2Score");
  // Souls: the weapon's factor times the kill's, up to half again from the 100th wave.
  EXPECT_EQ(DuelRules::KillSouls(1, 2, 0), 2);
  EXPECT_EQ(DuelRules::KillSouls(3, 2, 50), 7);  // a quarter more, rounded down
  EXPECT_EQ(DuelRules::KillSouls(3, 2, 100), 9);
  EXPECT_EQ(DuelRules::KillSouls(3, 2, 400), 9);
}

TEST_F(DuelRulesTest, DuelResultsCountWinsAndStreaksAndCompleteTheDuelAchievements) {
  struct Case {
    int wins, winStreak, lossStreak, result;
    std::vector<int> completed;
    int winsAfter, winStreakAfter, lossStreakAfter;
  };
  // A result is 1 for a win, -1 for a loss and 0 for a draw, which ends both streaks. The 10th,
  // 31st and 100th wins don't complete 1, which the fifth win gives: a count already passed isn't
  // made up later.
  const Case cases[] = {
      {0, 0, 0, 1, {0}, 1, 1, 0},
      {4, 0, 3, 1, {0, 1}, 5, 1, 0},   // the fifth win after three losses: 1, not 6
      {2, 0, 3, 1, {0, 6}, 3, 1, 0},   // the third after three losses: 6
      {9, 2, 0, 1, {0, 2, 7}, 10, 3, 0},
      {99, 9, 0, 1, {0, 5, 9}, 100, 10, 0},
      {30, 4, 0, 1, {0, 3, 8}, 31, 5, 0},
      {3, 4, 1, -1, {}, 3, 0, 2},
      {3, 4, 1, 0, {}, 3, 0, 0},
  };
  for (const Case& c : cases) {
    // Achievements stay achieved once completed, so each case needs its own state. The counters
    // are set afterwards because this call resets them.
    FreshState();
    SM::duelWinCount = c.wins;
    SM::consecutiveDuelWins = c.winStreak;
    SM::consecutiveDuelLosses = c.lossStreak;
    SM::DuelResult(c.result);
    std::vector<int> completed;
    const auto* duels = SM::GetAchievementCategory(6);
    ASSERT_TRUE(duels);
    for (const auto& a : duels->achievements)
      if (a.achieved) completed.push_back(a.index);
    // Compared in order, so the category must list its achievements by rising index.
    EXPECT_EQ(completed, c.completed) << c.wins << " wins, result " << c.result;
    EXPECT_EQ(SM::duelWinCount, c.winsAfter);
    // The default of -1 matches no expected streak, so a streak of 0 must really have been saved.
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("consecutiveDuelWins", -1), c.winStreakAfter);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("consecutiveDuelLosses", -1), c.lossStreakAfter);
    // The starting count was set in memory only, so the saved one is checked just for wins, which
    // change it.
    if (c.result == 1) {
      EXPECT_EQ(prefs::PlayerPrefs::GetInt("duelWinCount", -1), c.winsAfter);
    }
  }
}

// Only the fight scores: a kill that lands once this side is down (a corpse struck by a late
// lightning) or over changes nothing the other side has taken as final.
TEST_F(DuelRulesTest, KillsScoreOnlyDuringTheFight) {
  engine::GameObject::Create("DuelManager").AddComponent<DuelManager>();
  DuelManager& duel = *DuelManager::instance;
  for (State state : {State::Countdown, State::Dead, State::GameOver, State::Game}) {
    MatchmakingManager::players[0] = DuelPlayer();
    duel.currentState = state;
    duel.OnEnemyKilledReceived(EnemyKillInfo(3, 1));
    EXPECT_EQ(MatchmakingManager::players[0].score, state == State::Game ? 3 : 0) << static_cast<int>(state);
  }
  MatchmakingManager::players = {};
}

// A shut-out is a result like any other: both ratings move and the streaks count it; only 0 - 0
// leaves them.
TEST_F(DuelRulesTest, TheResultsRateEveryDuelWithAPoint) {
  struct Case {
    int own, theirs, outcome;
  } cases[] = {{4, 0, 1}, {0, 4, -1}, {3, 5, -1}, {0, 0, 0}};
  for (const Case& c : cases) {
    FreshState();
    engine::Engine::Reset();
    engine::GameObject::Create("DuelHud").AddComponent<DuelHud>();
    DuelHud& hud = *DuelHud::instance;
    const int before = DuelRules::RatingOf(25.0f, 25.0f / 3);
    SM::rating = before;
    auto& players = MatchmakingManager::players;
    players[0] = DuelPlayer("own", before, 25.0f, 25.0f / 3, std::nullopt);
    players[1] = DuelPlayer("them", before, 25.0f, 25.0f / 3, std::nullopt);
    players[0].score = c.own;
    players[1].score = c.theirs;
    hud.outcome = c.outcome;
    hud.UpdateRatings();
    const int after = players[0].rating;
    if (c.outcome > 0) EXPECT_GT(after, before) << c.own << " - " << c.theirs;
    if (c.outcome < 0) EXPECT_LT(after, before) << c.own << " - " << c.theirs;
    if (c.outcome == 0) EXPECT_EQ(after, before);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("consecutiveDuelLosses", 0), c.outcome < 0 ? 1 : 0) << c.own << " - " << c.theirs;
  }
  MatchmakingManager::players = {};
}

}  // namespace
