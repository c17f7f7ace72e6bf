// The loading screen's fades and switch, and the self-closing loading indicator.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "game/core/LoadingObject.h"
#include "game/core/SceneLoader.h"
#include "game/data/EconomyManager.h"
#include "game/data/SaveKeys.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SharedServices.h"
#include "game/ui/BackgroundPicker.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace {

using engine::SceneManager;

// Seven simple scenes, each a full-screen button adding to one shared count, show whether a tap
// gets past the loading screen. The fixture loads scene 1, builds the loading screen there and
// keeps its loader, and the tests then start loads and count frames of 1/60 s through the fade-in,
// the switch, the wait and the fade-out. Background choice, saved souls and time scale are checked
// on the way because a load changes them too. The last test leaves the loader aside and times an
// indicator with longer engine steps.
class SceneFlowTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Every scene is a full-screen button that counts its presses.
    for (int index = 0; index <= 6; ++index) {
      // The function runs at each load of its scene, so every new screen gets a fresh button while
      // the presses add up across scenes.
      SceneManager::Register(index, "Scene" + std::to_string(index), [this] {
        engine::GameObject& canvas = menu::CanvasRoot("Screen", 0);
        menu::Fill(canvas);
        canvas.AddComponent<ui::Button>().AddListener([this] { ++presses; });
      });
    }
    SceneManager::LoadSceneNow(1);
    SharedServices::BuildLoadingScreen();
    Frame();
    loader = SceneLoader::instance.get();
    ASSERT_NE(loader, nullptr);
  }
  static void Frame() { Frames(1); }
  // A tap costs exactly one frame, which lets the loops below count frames by taps. The release is
  // fed after that frame and handled in the next one; the button has already counted the press
  // when the finger went down.
  void Tap() {
    input::Input::FeedTouchDown(finger, {640, 360});
    Frame();
    input::Input::FeedTouchUp(finger++);
  }
  float Alpha() const { return loader->cg->alpha(); }
  static int Scene() { return SceneManager::GetActiveScene().buildIndex; }
  static int SavedSouls() { return prefs::ProtectedPrefs::GetInt(savekeys::kSouls, -1); }

  SceneLoader* loader = nullptr;
  int presses = 0;
  int finger = 1;
};

TEST_F(SceneFlowTest, TheSceneSwitchesInTheFirstOpaqueFrameBehindAnOverlayThatTakesEveryTap) {
  Tap();
  ASSERT_EQ(presses, 1) << "the screen takes taps while no load runs";
  EconomyManager::GetInstance().GainSoul(40);  // held in memory, not saved yet
  const int souls = EconomyManager::GetInstance().souls;
  // The saved amount must differ first, or finding it equal after the switch would not show that
  // the switch saved it.
  ASSERT_NE(SavedSouls(), souls);
  engine::Time::SetTimeScale(0.7f);  // as slow motion leaves it
  // The argument is one less than the build index of the scene it leads to: Load(2) ends in scene
  // 3, as Load(4) ends in scene 5 further down.
  SceneLoader::Load(2);
  EXPECT_EQ(engine::Time::timeScale(), 1) << "a load restores normal time at once";

  int frames = 0;
  // The limit of 100 frames ends the loop if the scene never switches.
  while (Scene() == 1 && frames < 100) {
    const float before = Alpha();
    Tap();
    ++frames;
    if (Scene() == 1) {
      EXPECT_LT(Alpha(), 1) << "frame " << frames << ": the old scene stays only while the overlay lets it show";
      EXPECT_GT(Alpha(), before) << "the overlay darkens every frame";
      EXPECT_NE(SavedSouls(), souls);
    }
  }
  EXPECT_EQ(Scene(), 3);
  EXPECT_EQ(presses, 1) << "no tap during the fade-in reached the screen";
  EXPECT_FLOAT_EQ(Alpha(), 1) << "switched in the frame in which the overlay became opaque";
  // 0.4 s times 60 is 24 frames; one more or less allows for rounding in the summed frame times.
  EXPECT_NEAR(frames, 24, 1) << "0.4 s of fade-in at 60 frames a second";
  EXPECT_EQ(SavedSouls(), souls) << "the souls are saved at the switch";

  // The new scene pauses at once (its settings opened by an application pause): the loading
  // screen still clears after 0.5 s of real time, and normal time comes back with it.
  engine::Time::SetTimeScale(0);
  int settle = 0;
  while (loader->fading && settle < 120) {
    Tap();
    ++settle;
  }
  // 0.5 s times 60 is 30 frames, counted although the time scale is 0, so the wait runs on real
  // time.
  EXPECT_NEAR(settle, 30, 1);
  EXPECT_EQ(presses, 1) << "nor during the wait after the switch";
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // The overlay stops taking taps when the wait ends, before its fade-out has run.
  EXPECT_FALSE(loader->cg->blocksRaycasts());
  for (int i = 0; i < 13; ++i) Frame();  // 0.2 s of fade-out, and the frame that takes the rounding
  EXPECT_LE(Alpha(), 0);
  Tap();
  EXPECT_EQ(presses, 2) << "the new scene takes taps once the overlay is gone";
}

TEST_F(SceneFlowTest, OnlyLeavingAFightAdvancesTheBackgroundWhichWrapsAfterTheThird) {
  struct Case {
    int leaving, before, after;
  };
  // Only scenes 3 and 4 move the background on. Leaving 3 with background 2 gives 0, since there
  // are three of them, numbered 0 to 2; the other scenes leave it as it was.
  const Case cases[] = {{3, 0, 1}, {4, 1, 2}, {3, 2, 0}, {1, 2, 2}, {2, 0, 0}, {5, 1, 1}, {6, 1, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    SceneManager::LoadSceneNow(c.leaving);
    loader->fading = false;  // a finished load, as if the run had come there through the loader
    loader->sceneNo = c.leaving;
    SetupManager::backgroundId = c.before;
    // No frame runs before the checks, so the background and its picture must change in the call
    // itself, ahead of the fade-in.
    loader->LoadScene(0);
    EXPECT_EQ(SetupManager::backgroundId, c.after) << "leaving scene " << c.leaving;
    EXPECT_EQ(loader->bgPicker->image->sprite, "Sprites/BackgroundSky" + std::to_string(c.after))
        << "the loading screen shows the background the next screens will have";
  }
}

TEST_F(SceneFlowTest, AStartedRunCountsItsFirstSceneAsTheOneLeft) {
  // A run started straight in the fight (--scene 3) builds its loading screen there.
  engine::Engine::Reset();
  SceneManager::LoadSceneNow(3);
  SharedServices::BuildLoadingScreen();
  SetupManager::backgroundId = 1;
  SceneLoader::Load(0);
  EXPECT_EQ(SetupManager::backgroundId, 2);
}

TEST_F(SceneFlowTest, ASecondLoadWhileOneRunsIsRefusedAndTheFirstCompletes) {
  SceneLoader::Load(4);
  // Five of about 24 frames of fade-in have passed, so the second load arrives in the middle of
  // the first.
  for (int i = 0; i < 5; ++i) Frame();
  SceneLoader::Load(5);
  EXPECT_EQ(LogCount("LoadScene(5) refused"), 1);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(Scene(), 5);
  // In all 105 frames have run by the end, more than the 54 or so of fade-in and wait, and enough
  // for a load that was only put off to show itself.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(Scene(), 5) << "the refused load never runs";
  EXPECT_FALSE(loader->fading);
}

TEST_F(SceneFlowTest, ALoadingIndicatorClosesItself10SecondsAfterEachShowing) {
  engine::GameObject& indicator = engine::GameObject::Create("Indicator");
  indicator.AddComponent<LoadingObject>();
  auto run = [](float seconds) {
    // Adding a half before the cast rounds to the nearest step: 9.8 s gives 98 steps of 0.1 s even
    // if the product falls just under 98.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) engine::Engine::Step(0.1f);
  };
  // The two runs end at 9.8 and 10.1 s, on either side of the limit, with room for rounding in the
  // summed steps.
  run(9.8f);
  EXPECT_TRUE(indicator.activeSelf());
  run(0.3f);
  EXPECT_FALSE(indicator.activeSelf()) << "nobody switched it off: it went by itself";

  indicator.SetActive(true);
  run(5);
  indicator.SetActive(false);  // the answer came
  indicator.SetActive(true);   // a second wait begins
  // Together with the 5 s before, 14.8 s have passed, so a timer that went on from the first
  // showing would have closed the indicator by now.
  run(9.8f);
  EXPECT_TRUE(indicator.activeSelf()) << "the second showing has its own 10 s";
  run(0.3f);
  EXPECT_FALSE(indicator.activeSelf());
}

}  // namespace
