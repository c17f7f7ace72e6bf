// A new player plays the three tutorial encounters through, tapping each hint as it asks, while
// the settings are opened in every way there is before each tap: the corner, the pause button,
// Escape, the application going away and back. The settings hold the fight still; closing them
// hands it back to the tutorial's hold, which waits for its own tap; the fighter never dies.
#include "SurvivalFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/InterfaceLayout.h"

namespace {

class TutorialInterruptionsTest : public SurvivalTest {
 protected:
  void SetUp() override {
    SurvivalTest::SetUp();
    SetupManager::tutorial1Played = SetupManager::tutorial2Played = SetupManager::tutorial3Played = false;
  }
  static bool AllPlayed() {
    return SetupManager::tutorial1Played && SetupManager::tutorial2Played && SetupManager::tutorial3Played;
  }
  // The hint up now, or none.
  engine::GameObject* Hint() {
    for (engine::GameObject* h : {Waves().tapRight.get(), Waves().tapLeft.get()})
      if (h && h->activeInHierarchy()) return h;
    return nullptr;
  }
  bool SettingsOpen() { return S().settingsPop->isOpen; }
  void Press(const char* key) {
    input::Input::FeedKey(key, true);
    Frame();
    input::Input::FeedKey(key, false);
    Frame();
  }
  void Open(int way) {
    switch (way % 4) {
      case 0: Tap(1250, 700); break;  // the corner, beside the pause button
      case 1: Tap(1226, 666); break;  // the pause button itself
      case 2: Press("Escape"); break;
      default:  // the window hidden and shown again, or a phone's app switched away and back
        engine::Engine::SetApplicationPaused(true);
        Frame();
        engine::Engine::SetApplicationPaused(false);
        break;
    }
    Frame();
  }
  void Close(int way) {
    if (way % 2 == 0) ASSERT_TRUE(Click("SurvivalUI/SettingsMenu/CloseButton"));
    else Press("Escape");
  }
};

TEST_F(TutorialInterruptionsTest, TheTutorialWaitsForItsOwnTapWhateverOpensAndClosesTheSettings) {
  Start();
  int step = 0;
  for (; step < 12 && !AllPlayed(); ++step) {
    SCOPED_TRACE("hold " + std::to_string(step));
    ASSERT_TRUE(RunUntil([&] { return AllPlayed() || (Hint() && engine::Time::timeScale() == 0); }, 20));
    if (AllPlayed()) break;
    engine::GameObject* hint = Hint();
    const size_t kills = static_cast<size_t>(S().enemyKilled);
    Open(step);
    ASSERT_TRUE(SettingsOpen());
    for (int i = 0; i < 120; ++i) Frame();  // two seconds with the settings up
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Close(step);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(SettingsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the tutorial still holds the fight";
    EXPECT_EQ(Hint(), hint) << "with its hint";
    EXPECT_EQ(static_cast<size_t>(S().enemyKilled), kills) << "the tap that opened the settings struck nobody";
    ASSERT_NE(Player().state, CharacterController::States::Dead);
    const std::optional<ui::Rect> at = ui::ScreenRectOf(*hint, 1280, 720);
    ASSERT_TRUE(at);
    Tap(at->x + at->width / 2, at->y + at->height / 2);
    Frame();
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the hint's tap lets the fight go on";
  }
  EXPECT_TRUE(AllPlayed());
  EXPECT_EQ(step, 6) << "two holds in each encounter";
  EXPECT_NE(Player().state, CharacterController::States::Dead);
}

}  // namespace
