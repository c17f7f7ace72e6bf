// The survival rules: when the fight starts, the stone offer, what a kill is worth, and what
// the player's death records.
#include "SurvivalFixture.h"
#include "game/combat/InputManager.h"
#include "game/data/EconomyManager.h"
#include "game/online/HttpManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

using Stone = SurvivalManager::Stone;

// False both before the manager exists and while it or a parent object is switched off, so callers
// need not check the instance first.
bool InputOn() { return InputManager::instance && InputManager::instance->gameObject().activeInHierarchy(); }

}  // namespace

// Both formulas are static functions, so this is a plain TEST that builds no scene.
TEST(SurvivalKillValues, SoulsAndScorePerKill) {
  // The expected values work out as stat x soul x 350 x wave factor: 2 x 1 x 350 is 700 at wave 0,
  // 40 waves make the factor 1.2 and the result 840, and from 100 waves on it stays at 1050. The
  // stone doubles that to 2100. The row with 734 would be 735 in exact arithmetic, so a change in
  // the order of the float operations or in the rounding can break it.
  struct SoulCase {
    int stat, soul;
    bool stone;
    int waves, souls;
  } souls[] = {
      {2, 1, false, 100, 1050}, {2, 1, true, 100, 2100}, {2, 1, false, 250, 1050},  // the factor stops at 1.5
      {2, 1, false, 0, 700},    {2, 1, false, 40, 840},  {1, 2, false, 10, 734},    // 0.005 a wave below 100, in floats
      {0, 1, true, 100, 0},                                                        // no soul stat, no souls
  };
  for (const auto& c : souls)
    EXPECT_EQ(SurvivalManager::KillSouls(c.stat, c.soul, c.stone, c.waves), c.souls)
        << c.stat << " " << c.soul << " " << c.stone << " " << c.waves;
  // A point of enemy score is worth 8, or 10 with the stone: 7 gives 56 or 70. Fractions are
  // dropped from the result, as 1.55 x 8 = 12.4 counts 12.
  struct ScoreCase {
    float score;
    bool stone;
    int points;
  } scores[] = {{1, false, 8}, {1, true, 10}, {7, false, 56}, {7, true, 70}, {0.5f, false, 4}, {1.55f, false, 12}};
  for (const auto& c : scores) EXPECT_EQ(SurvivalManager::KillScore(c.score, c.stone), c.points) << c.score;
}

TEST_F(SurvivalTest, TheFightStartsAfterTheOfferWithOrWithoutStones) {
  for (const bool stones : {false, true}) {
    SCOPED_TRACE(stones ? "with a stone" : "without stones");
    GiveStones(Stone::ScoreStone, stones ? 1 : 0);
    Start();
    // Start already ran one frame, so the clock is set back by one step to the moment the scene
    // began.
    const float started = engine::Time::time() - kDt;  // the first frame has run
    EXPECT_EQ(S().buffBar->isOpen, stones);
    EXPECT_FALSE(Waves().isActive);
    EXPECT_FALSE(InputOn());
    ASSERT_TRUE(RunUntil([&] { return Waves().isActive; }, 5));
    // Holding a stone delays the fight by 2.5 s, the time the offer takes. The margin of one and a
    // half frames allows for the start falling between two steps.
    EXPECT_NEAR(engine::Time::time() - started, stones ? 3.55f : 1.05f, kDt * 1.5f);
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(S().buffBar->isOpen);
    EXPECT_EQ(SetupManager::GetPackItem(Stone::ScoreStone)->amount, stones ? 1 : 0) << "an unused stone is kept";
    // Each pass builds its own scene with Start, so the one just used is cleared first.
    engine::Engine::Reset();
  }
}

TEST_F(SurvivalTest, TheBarOffersOnlyHeldStonesAndSpendsOneForTheRun) {
  GiveStones(Stone::SoulStone, 2);
  GiveStones(Stone::ProgressStone, 1);
  Start();
  EXPECT_TRUE(Shown("SurvivalUI/BuffBar/SoulStoneButton"));
  EXPECT_TRUE(Shown("SurvivalUI/BuffBar/ProgressStoneButton"));
  EXPECT_FALSE(Shown("SurvivalUI/BuffBar/ScoreStoneButton"));
  // Wait for the bar to fade in fully before pressing, as Click returns false for a button that
  // cannot be pressed yet.
  RunUntil([&] { return S().buffBar->canvasGroup->alpha() >= 1; }, 1);
  const float pressed = engine::Time::time();
  ASSERT_TRUE(Click("SurvivalUI/BuffBar/SoulStoneButton"));
  Frame();
  // The bar fades out and still takes presses: a second one must not spend another stone.
  Click("SurvivalUI/BuffBar/ProgressStoneButton");
  // The results of these two clicks are ignored on purpose: a press may or may not get through
  // during the fade, and only the stone counts below matter.
  Click("SurvivalUI/BuffBar/SoulStoneButton");
  EXPECT_TRUE(S().soulStoneUsed);
  EXPECT_EQ(SetupManager::GetPackItem(Stone::SoulStone)->amount, 1);
  EXPECT_EQ(SetupManager::GetPackItem(Stone::ProgressStone)->amount, 1);
  // The default of -1 tells a value that was never saved from the expected 1.
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt("updatedPackItem0", -1), 1) << "the spent stone is saved at once";
  EXPECT_TRUE(S().soulStonePop->isOpen);
  EXPECT_FALSE(S().progressStonePop->isOpen);
  RunUntil([&] { return !S().soulStonePop->isOpen; }, 3);
  EXPECT_NEAR(engine::Time::time() - pressed, 2, 2 * kDt) << "the announcement stays 2 s";
  EXPECT_TRUE(RunUntil([&] { return Waves().isActive; }, 2)) << "the fight still starts at its time";
}

TEST_F(SurvivalTest, KillsPaySoulsAndScore) {
  // The example of a plain kill at wave 100 with a weapon whose soul stat is 2.
  SetupManager::GetCategory(0)->equippedItem->baseStats.at(1) = 2;
  // With no upgrade amount on top, the expected souls rest on the base stat of 2 alone.
  SetupManager::GetCategory(0)->equippedItem->statUpgradeAmounts.at(1) = 0;
  for (const bool stones : {false, true}) {
    SCOPED_TRACE(stones ? "with soul and score stones" : "without stones");
    GiveStones(Stone::SoulStone, stones ? 1 : 0);
    GiveStones(Stone::ScoreStone, stones ? 1 : 0);
    Start();
    if (stones) {
      S().StoneUsed(SurvivalManager::SoulButton);
      S().scoreStoneUsed = true;  // one stone per bar; the score stone's rule is checked with it
    }
    // At 100 waves the wave factor is at its cap of 1.5.
    Waves().numberOfWaves = 100;
    // The wallet is compared by difference, so souls held before the kill do not affect the
    // result.
    const int before = EconomyManager::GetInstance().souls;
    Kill(7, 1);
    EXPECT_EQ(EconomyManager::GetInstance().souls - before, stones ? 4200 : 2100);
    EXPECT_EQ(S().soulsGained, stones ? 4200 : 2100);
    EXPECT_EQ(S().score, stones ? 70 : 56);
    EXPECT_EQ(S().enemyKilled, 1);
    // The HUD catches up with the souls and writes the score with them.
    RunUntil([&] { return S().soulsGainedVisual == S().soulsGained; }, 5);
    // The label groups thousands with a dot, so 4200 reads 4.200.
    EXPECT_EQ(S().soulsGainedText->text(), stones ? "4.200" : "2.100");
    EXPECT_EQ(S().scoreText->text(), stones ? "70" : "56");
    engine::Engine::Reset();
  }
}

TEST_F(SurvivalTest, SoulsEarnedMidRunAreSavedWhenTheGameIsPausedOrQuits) {
  SetupManager::GetCategory(0)->equippedItem->baseStats.at(1) = 2;
  SetupManager::GetCategory(0)->equippedItem->statUpgradeAmounts.at(1) = 0;
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "paused");
    Start();
    RunUntil([&] { return Waves().isActive; }, 2);
    Kill(7, 1);
    const int souls = EconomyManager::GetInstance().souls;
    // Without this difference the check after the pause or quit would pass even if nothing had
    // been saved there.
    ASSERT_NE(prefs::ProtectedPrefs::GetInt("souls", 0), souls) << "held in memory while the fight runs";
    if (quit) engine::Engine::NotifyQuit();
    else engine::Engine::SetApplicationPaused(true);
    EXPECT_EQ(prefs::ProtectedPrefs::GetInt("souls", 0), souls);
    engine::Engine::SetApplicationPaused(false);
    engine::Engine::Reset();
  }
}

// The HUD writes the score only along with a change in souls. A kill that pays none still counts 1
// x 8 = 8 points, yet the label keeps its initial 0.
TEST_F(SurvivalTest, WithoutSoulsTheHudLabelsAreNotRewritten) {
  SetupManager::GetCategory(0)->equippedItem->baseStats.at(1) = 0;
  SetupManager::GetCategory(0)->equippedItem->statUpgradeAmounts.at(1) = 0;
  Start();
  Kill(1, 1);
  Frame();
  EXPECT_EQ(S().score, 8);
  EXPECT_EQ(S().soulsGained, 0);
  EXPECT_EQ(S().scoreText->text(), "0");
}

TEST_F(SurvivalTest, DeathSavesSoulsAdjustsMasteryAndKeepsTheBestScoreWhenSignedOut) {
  // A higher score replaces the kept best, while an equal or lower one leaves it alone.
  struct Case {
    int best, score, kept;
  } cases[] = {{80, 120, 120}, {80, 80, 80}, {80, 40, 80}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.best) + " then " + std::to_string(c.score));
    SetupManager::tempHighScore = c.best;
    SetupManager::mastery = 2;
    Start();
    RunUntil([&] { return Waves().isActive; }, 2);
    S().score = c.score;
    Waves().numberOfWaves = 7;  // six waves past mastery 2: one level up
    // Set directly, so the saved amount can be checked against a known number whatever the run
    // earned.
    EconomyManager::GetInstance().souls = 4321;
    KillPlayer();
    Frame();
    EXPECT_TRUE(S().gameOver());
    EXPECT_EQ(SetupManager::tempHighScore, c.kept);
    EXPECT_EQ(SetupManager::dailyHighScore, 0);
    EXPECT_EQ(SetupManager::mastery, 3);
    EXPECT_EQ(prefs::ProtectedPrefs::GetInt("mastery", -1), 3);
    EXPECT_EQ(prefs::ProtectedPrefs::GetInt("souls", -1), 4321);
    EXPECT_EQ(Waves().speed, 0);
    EXPECT_FALSE(engine::Debug::Contains("dailyScorePost")) << "nothing is posted for a signed-out player";
    engine::Engine::Reset();
  }
}

TEST_F(SurvivalTest, ASignedInPlayersScoreIsPostedAndRaisesTheDailyBest) {
  SetupManager::socialId = "player-7";
  SetupManager::dailyHighScore = 50;
  SetupManager::tempHighScore = 30;
  Start();
  // The client is added by hand after the scene is built, and the request is then recognised by
  // its path in the log.
  engine::GameObject::Create("HttpManager").AddComponent<HttpManager>();
  S().score = 90;
  KillPlayer();
  Frame();  // the post goes with the run's replay, written at the end of the frame of the fall
  EXPECT_TRUE(engine::Debug::Contains("/dailyScorePost.php")) << "the score went to the game server client";
  EXPECT_EQ(SetupManager::dailyHighScore, 90);
  // 90 would beat the 30 kept on the device too, but a signed-in player's score raises only the
  // daily best.
  EXPECT_EQ(SetupManager::tempHighScore, 30);
}

TEST_F(SurvivalTest, TheGameOverScreenComesTwoSecondsAfterDeathWithOneScoreAchievement) {
  Start();
  RunUntil([&] { return Waves().isActive; }, 2);
  // Three thresholds are passed at once, and only the third entry, index 2, may be completed by
  // this run.
  S().score = 600;  // above the thresholds 100, 250 and 500
  KillPlayer();
  const float died = engine::Time::time();
  EXPECT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
  EXPECT_NEAR(engine::Time::time() - died, 2, 2 * kDt);
  EXPECT_FALSE(S().hudPopUp->isOpen);
  std::vector<bool> achieved;
  for (const auto& a : SetupManager::GetAchievementCategory(0)->achievements) achieved.push_back(a.achieved);
  // Checked first because index 2 is read below, and a fourth entry shows that the one marked is
  // not simply the last in the list.
  ASSERT_GE(achieved.size(), 4u);
  EXPECT_EQ(std::count(achieved.begin(), achieved.end(), true), 1);
  EXPECT_TRUE(achieved[2]) << "the highest threshold below the score";
}

TEST_F(SurvivalTest, SettingsOpenOnPauseAndCornerTapOnlyWhileThePlayerLives) {
  Start();
  RunUntil([&] { return Waves().isActive; }, 2);
  SettingsMenu& settings = *S().settingsPop;
  engine::Engine::SetApplicationPaused(true);
  EXPECT_TRUE(settings.isOpen) << "pausing the application during the fight opens the settings";
  EXPECT_EQ(engine::Time::timeScale(), 0);
  settings.Close();
  engine::Engine::SetApplicationPaused(false);
  // Closed again after resuming, so that settings found open below can only come from the corner
  // tap.
  settings.Close();
  Frame();
  Tap(1270, 710);  // the top-right corner
  Frame();
  EXPECT_TRUE(settings.isOpen) << "the corner tap opens the settings";
  settings.Close();
  // Wait until the closed menu has switched its object off, so the checks after death start with
  // it fully gone.
  RunUntil([&] { return !settings.gameObject().activeSelf(); }, 1);
  KillPlayer();
  // The same pause that opened the settings during the fight, now with the player dead.
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  Frame();
  EXPECT_FALSE(settings.isOpen) << "after death a pause does not open the settings";
  Tap(1270, 710);
  Frame();
  EXPECT_FALSE(settings.isOpen) << "the corner tap stops once the game is over";
}
