// The game-over popup: one offer, the reward roll, the offers' buttons, and the buttons that
// lead on to the other scenes.
#include "SurvivalFixture.h"
#include "game/core/SceneLoader.h"
#include "game/data/AchievementManager.h"
#include "game/modes/DuelHud.h"
#include "game/scenes/SceneBuilders.h"
#include "game/online/GotRewardPopup.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/InterfaceLayout.h"

namespace {

const char* const kOffers[] = {"SurvivalUI/GameOverPopup/ReviewPanel", "SurvivalUI/GameOverPopup/VideoPanel",
                               "SurvivalUI/GameOverPopup/OfferWallPanel"};

// The offers shown, by path.
std::vector<std::string> OffersShown() {
  std::vector<std::string> shown;
  for (const char* path : kOffers) {
    engine::Ref<engine::GameObject> o = engine::GameObject::Find(path);
    if (o && o->activeInHierarchy()) shown.push_back(path);
  }
  return shown;
}

}  // namespace

class GameOverTest : public SurvivalTest {
 protected:
  // Plays to the game-over popup.
  void ReachGameOver() {
    Start();
    RunUntil([&] { return Waves().isActive; }, 2);
    KillPlayer();
    ASSERT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
    Frame();
  }
};

TEST_F(GameOverTest, ExactlyOneOfferIsShown) {
  struct Case {
    int reviewState, reviewShowCount;
    const char* offer;
  } cases[] = {{0, 9, kOffers[0]},   // the tenth game over asks for a review
               {0, 3, kOffers[2]},   // no video can be shown today: the offer wall
               {1, 9, kOffers[2]}};  // the review was given already
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    SetupManager::reviewState = c.reviewState;
    SetupManager::reviewShowCount = c.reviewShowCount;
    ReachGameOver();
    EXPECT_EQ(OffersShown(), std::vector<std::string>{c.offer});
    EXPECT_TRUE(Shown("PlayerShowcase")) << "the player's figure is on show";
    engine::Engine::Reset();
  }
}

TEST_F(GameOverTest, ALuckyRunWinsAPackThroughTheRewardPopup) {
  // A bracelet luck of 94 or more makes the roll certain.
  SetupManager::Item& bracelet = *SetupManager::GetCategory(SetupManager::Bracelets)->equippedItem;
  bracelet.baseStats.assign(1, 95);
  bracelet.statUpgradeAmounts.assign(1, 0);
  const int packs = SetupManager::GetPack(0)->amount;
  ReachGameOver();
  ASSERT_TRUE(GotRewardPopup::instance);
  EXPECT_TRUE(GotRewardPopup::instance->isOpen);
  EXPECT_EQ(SetupManager::GetPack(0)->amount, packs + 1);
  // The popup shows a picture, and every reward it can show has one.
  const GotRewardPopup& reward = *GotRewardPopup::instance;
  ASSERT_TRUE(reward.rewardImage);
  EXPECT_FALSE(reward.rewardImage->sprite.empty());
  ASSERT_GE(reward.sprites.size(), 6u);
  for (const std::string& picture : reward.sprites)
    EXPECT_TRUE(engine::Resources::Resolve(picture, {".png"})) << picture;
}

TEST_F(GameOverTest, TheRateButtonOpensTheStorePageAndTheReviewRewardWaits) {
  SetupManager::reviewShowCount = 9;
  ReachGameOver();
  const size_t opened = engine::Application::openedUrls().size();
  ASSERT_TRUE(Click("SurvivalUI/GameOverPopup/ReviewPanel/RateUsButton"));
  EXPECT_EQ(SetupManager::reviewState, 1);
  ASSERT_EQ(engine::Application::openedUrls().size(), opened + 1);
  EXPECT_EQ(engine::Application::openedUrls().back(), GameOverPopup::StorePage());
  EXPECT_TRUE(OffersShown().empty()) << "the review offer is taken";
}

TEST_F(GameOverTest, TheDoubleSoulsButtonHandsTheRunsSoulsToTheVideo) {
  ReachGameOver();
  S().soulsGained = 1234;
  engine::SetActive(Popup().videoPanel, true);
  engine::SetActive(Popup().offerWallPanel, false);
  ASSERT_TRUE(Click("SurvivalUI/GameOverPopup/VideoPanel/DoubleSoulButton"));
  EXPECT_EQ(SetupManager::doubledSoulAmount, 1234);
  EXPECT_EQ(OffersShown(), std::vector<std::string>{kOffers[2]}) << "the offer wall takes the video's place";
}

TEST_F(GameOverTest, TheButtonsLeadOn) {
  // Build index of each button's scene; the survival scene reloads itself.
  struct Case {
    const char* button;
    int scene;
  } cases[] = {{"SurvivalButton", 3},
               {"MainMenuButton", 1},
               {"ItemsButton", 2},
               {"PacksButton", 5},
               {"OfferWallPanel/OpenPacksButton", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    for (int scene : {1, 2, 5}) engine::SceneManager::Register(scene, "Other", [] {});
    ReachGameOver();
    ASSERT_TRUE(Click(std::string("SurvivalUI/GameOverPopup/") + c.button));
    Frame();
    // Through the loading screen: its fade, the switch and the wait after it.
    ASSERT_TRUE(RunUntil([] { return SceneLoader::instance && !SceneLoader::instance->fading; }, 3));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, c.scene);
    if (c.scene == 3) {
      ASSERT_TRUE(SurvivalManager::instance);
      EXPECT_FALSE(S().gameOver()) << "a fresh run";
    }
    engine::Engine::Reset();
  }
}

TEST_F(GameOverTest, RankingsSignsInFirstAndStaysWhenSigningInFails) {
  ReachGameOver();
  ASSERT_TRUE(Click("SurvivalUI/GameOverPopup/RankingsButton"));
  Frame();
  // No account service answers yes today: the indicator goes away and the player stays here.
  EXPECT_FALSE(Shown("SurvivalUI/LoadingObject"));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
  EXPECT_TRUE(Popup().isOpen);
}

TEST_F(GameOverTest, TheNumbersCountUpToTheRunAndTheRightBest) {
  // The best shown is the day's when signed in, else the one kept on this device.
  for (const bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    if (signedIn) SetupManager::socialId = "player-7";
    else SetupManager::socialId.reset();
    SetupManager::dailyHighScore = 4500;
    SetupManager::tempHighScore = 1200;
    ReachGameOver();
    S().soulsGained = 2100;
    for (int i = 0; i < 240; ++i) Frame();
    const auto label = [](const char* path) {
      return engine::GameObject::Find(path)->GetComponent<ui::Label>()->text();
    };
    EXPECT_EQ(label("SurvivalUI/GameOverPopup/InfoCard/Souls/Value"), "2.100") << "reaches the total, never past it";
    EXPECT_EQ(label("SurvivalUI/GameOverPopup/InfoCard/Best/Value"), signedIn ? "4.500" : "1.200");
    engine::Engine::Reset();
  }
}

TEST_F(GameOverTest, SettingsClosedJustBeforeDeathDoNotCoverTheGameOverButtons) {
  for (int scene : {1, 2, 5}) engine::SceneManager::Register(scene, "Other", [] {});
  Start();
  RunUntil([&] { return Waves().isActive; }, 2);
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  RunUntil([&] { return S().settingsPop->canvasGroup->alpha() >= 1; }, 1);
  S().settingsPop->Close();
  KillPlayer();  // still fading out
  ASSERT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
  Frame();
  Tap(830, 224);  // on the play-again button
  Frame();
  Frame();
  ASSERT_TRUE(RunUntil([] { return SceneLoader::instance && !SceneLoader::instance->fading; }, 3));
  EXPECT_FALSE(S().gameOver()) << "the tap reached play again and a fresh run began";
}

TEST_F(GameOverTest, WhatBelongsToTheFightGoesWhenTheGameOverOpens) {
  // A new player: the first encounter's hint is up when the blow lands.
  SetupManager::tutorial1Played = SetupManager::tutorial2Played = SetupManager::tutorial3Played = false;
  Start();
  ASSERT_TRUE(RunUntil([&] { return Waves().tapRight && Waves().tapRight->activeInHierarchy(); }, 10));
  ASSERT_TRUE(Shown("Fight/Gauges"));
  KillPlayer();
  ASSERT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
  EXPECT_FALSE(Waves().tapRight->activeInHierarchy());
  EXPECT_FALSE(Waves().tapLeft->activeInHierarchy());
  EXPECT_FALSE(Shown("Fight/Gauges")) << "the special moves' gauges";
}

// The notice of a completed achievement leaves the fight's counters and pause button readable,
// on every shape of screen.
TEST_F(GameOverTest, AnAchievementNoticeCoversNoneOfTheFightsCounters) {
  Start();
  ASSERT_TRUE(AchievementManager::instance);
  AchievementManager::instance->ShowAchievement("Title", "Description");
  Frame();
  const engine::GameObject& notice = AchievementManager::instance->popup->gameObject();
  for (const auto& [w, h] : {std::pair{1280, 720}, {1024, 768}, {2400, 1080}, {700, 700}}) {
    const std::optional<ui::Rect> at = ui::ScreenRectOf(notice, w, h);
    ASSERT_TRUE(at);
    for (const char* part : {"Score", "Souls", "Best", "SettingsCorner"}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + part);
      const std::optional<ui::Rect> hud = ui::ScreenRectOf(*engine::GameObject::Find(std::string("SurvivalUI/Hud/") + part), w, h);
      ASSERT_TRUE(hud);
      const bool apart = at->x >= hud->xMax() || at->xMax() <= hud->x || at->y >= hud->yMax() || at->yMax() <= hud->y;
      EXPECT_TRUE(apart);
    }
    EXPECT_GE(at->x, 0);
    EXPECT_LE(at->xMax(), static_cast<float>(w));
  }
}

// The duel's results stay up under the back key, which leads to the main menu as their button does.
TEST_F(SurvivalTest, EscapeOnTheDuelResultsLeadsToTheMainMenu) {
  for (int scene : {1, 2, 5}) engine::SceneManager::Register(scene, "Other", [] {});
  engine::SceneManager::Register(4, "Duel", SceneBuilders::Duel);
  engine::SceneManager::LoadSceneNow(4);
  Frame();
  ASSERT_TRUE(DuelHud::instance);
  PopUp& results = *DuelHud::instance->endgamePopup;
  results.Open();
  for (int i = 0; i < 30; ++i) Frame();
  input::Input::FeedKey("Escape", true);
  Frame();
  input::Input::FeedKey("Escape", false);
  EXPECT_TRUE(results.isOpen) << "the results are not dismissed";
  ASSERT_TRUE(RunUntil([] { return SceneLoader::instance && !SceneLoader::instance->fading; }, 3));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(GameOverTest, TheSignInIndicatorGivesUpAfterTenSeconds) {
  ReachGameOver();
  engine::GameObject* indicator = S().loadingObject.get();
  ASSERT_TRUE(indicator);
  indicator->SetActive(true);  // as the rankings button shows it while the sign-in is under way
  EXPECT_FALSE(RunUntil([&] { return !indicator->activeSelf(); }, 9.5f));
  EXPECT_TRUE(RunUntil([&] { return !indicator->activeSelf(); }, 1.0f));
}

