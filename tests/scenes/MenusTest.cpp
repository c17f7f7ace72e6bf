// The settings popup, the Escape key and the application pause, and the live counters.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "game/ads/ShopManager.h"
#include "game/combat/InputManager.h"
#include "game/core/AudioManager.h"
#include "game/core/FadeManager.h"
#include "game/core/SceneLoader.h"
#include "game/data/EconomyManager.h"
#include "game/data/SaveKeys.h"
#include "game/scenes/MenuBackdrop.h"
#include "game/core/Translator.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SettingsMenuTemplate.h"
#include "game/scenes/SharedServices.h"
#include "game/ui/EscapeHandler.h"
#include "game/ui/JadesText.h"
#include "game/ui/SoulsText.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/PingPongEffect.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/InterfaceLayout.h"

namespace {

using engine::GameObject;

// Builds a small menu scene for each test and drives it with synthetic keys, direct calls on the
// settings and stepped frames. The outcome is read mostly from state shared by the whole process:
// the time scale, the full-screen flag, the saved preferences and the static fields of
// SetupManager. Because that state outlives the scene objects, full screen is reset on both sides
// of a test. Restart followed by BuildScene plays the part of a new process that finds the earlier
// preferences.
class MenusTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Comes before BuildScene, since building the scene applies the saved full-screen wish; a
    // reset afterwards would wipe out what was just applied.
    engine::Screen::SetFullScreen(false);
    BuildScene();
  }
  void TearDown() override {
    engine::Screen::SetFullScreen(false);
    SceneTest::TearDown();
  }
  // A scene as the game builds one: the sound player, a canvas with the settings, a fight input.
  void BuildScene() {
    GameObject& audioObject = GameObject::Create("AudioManager");
    audioObject.AddComponent<AudioManager>();
    GameObject& canvas = menu::CanvasRoot("Screen", 0);
    settings = BuildSettingsMenu(canvas).get();
    GameObject& fight = GameObject::Create("InputManager");
    input = &fight.AddComponent<InputManager>();
    GameObject& keys = GameObject::Create("EscapeHandler");
    keys.AddComponent<EscapeHandler>();
    // Lets the new components run before a test acts on them.
    Frames(2);
  }
  // Takes two frames: the key is seen down in one and up in the next, so a second Press of the
  // same key counts as a new press.
  static void Press(const char* key) {
    input::Input::FeedKey(key, true);
    Frames(1);
    input::Input::FeedKey(key, false);
    Frames(1);
  }
  // An empty reference counts as not shown, so a missing object fails the positive checks instead
  // of crashing them.
  static bool Shown(const engine::Ref<GameObject>& o) { return o && o->activeSelf(); }

  // Both pointers refer to components owned by the scene. BuildScene sets them, so a test that
  // calls Restart must build again before using them.
  SettingsMenu* settings = nullptr;
  InputManager* input = nullptr;
};

TEST_F(MenusTest, SettingsPauseTheGameAndHoldTheFightsTapsUntilClosed) {
  ASSERT_EQ(SettingsMenu::current.get(), settings);
  EXPECT_FALSE(settings->gameObject().activeSelf()) << "built hidden";
  // A value other than 1 tells a restored time scale from one merely reset to normal.
  engine::Time::SetTimeScale(0.7f);  // a slow motion underway
  settings->Open();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_FALSE(input->gameObject().activeSelf());
  Frames(20);
  EXPECT_GE(settings->canvasGroup->alpha(), 1) << "fades in while paused";
  engine::Time::SetTimeScale(1);  // say the slow motion ends behind the popup
  EXPECT_EQ(engine::Time::timeScale(), 0) << "only closing the settings resumes";
  // A scale written behind the open popup reads as 0 until Close, which then brings out the last
  // one asked for: 0.7 here, not 0 and not the 1 set just before.
  engine::Time::SetTimeScale(0.7f);
  settings->Close();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.7f) << "the slow motion goes on where it was";
  EXPECT_TRUE(input->gameObject().activeSelf());
  // Time and input are checked right after Close, but the popup gets 20 frames to fade out before
  // it has to be inactive.
  Frames(20);
  EXPECT_FALSE(settings->gameObject().activeSelf());
}

TEST_F(MenusTest, EverySwitchIsSavedAtOnceAndSurvivesARestart) {
  settings->Open();
  settings->toggleSound();
  settings->toggleMusic();
  settings->toggleRangeMarkers();
  settings->toggleBlood();
  settings->toggleColorBlindMode();
  settings->toggleReducedFlash();
  settings->toggleFullScreen();
  EXPECT_FALSE(Shown(settings->SoundOn));
  EXPECT_TRUE(Shown(settings->SoundOff));
  EXPECT_TRUE(Shown(settings->bloodOff));
  // The first four start on, the three added options off; each key holds the new state at once.
  const std::pair<const char*, int> saved[] = {{"soundOn", 0}, {"musicOn", 0}, {savekeys::kRangeMarkers, 0},
                                               {savekeys::kBloodRed, 0}, {"colorBlindMode", 1}, {"reducedFlash", 1},
                                               {"fullScreen", 1}};
  // The default of -1 is neither saved state, so a key that was never written fails instead of
  // passing for a switch that is off.
  for (const auto& [key, value] : saved) EXPECT_EQ(prefs::PlayerPrefs::GetInt(key, -1), value) << key;
  EXPECT_TRUE(engine::Screen::fullScreen()) << "the window is asked to follow";

  // Without this the flag left on by the toggle above would satisfy the full-screen check after
  // the restart, even if the saved wish were ignored.
  engine::Screen::SetFullScreen(false);  // a new process starts windowed
  Restart();
  BuildScene();
  EXPECT_FALSE(AudioManager::instance->soundOn);
  EXPECT_FALSE(AudioManager::instance->musicOn);
  EXPECT_FALSE(SetupManager::isRangeMarkersOn);
  EXPECT_FALSE(SetupManager::isBloodRed);
  EXPECT_TRUE(SetupManager::isColorBlindMode);
  EXPECT_TRUE(SetupManager::isReducedFlash);
  EXPECT_TRUE(SetupManager::isFullScreen);
  EXPECT_TRUE(engine::Screen::fullScreen()) << "the saved wish is applied at start-up";
  settings->Open();
  for (const auto* off : {&settings->SoundOff, &settings->MusicOff, &settings->rangeMarkersOff, &settings->bloodOff})
    EXPECT_TRUE(Shown(*off));
  for (const auto* on : {&settings->colorBlindOn, &settings->reducedFlashOn, &settings->fullScreenOn})
    EXPECT_TRUE(Shown(*on));
  // Toggling from a loaded state must flip that state: music was saved as 0, so one toggle stores
  // 1.
  settings->toggleMusic();
  EXPECT_TRUE(Shown(settings->MusicOn));
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("musicOn", -1), 1);
  settings->toggleFullScreen();
  EXPECT_FALSE(engine::Screen::fullScreen());
  EXPECT_TRUE(Shown(settings->fullScreenOff));
}

TEST_F(MenusTest, ReducedFlashingSwitchedOnClearsADarkenedScreenAtOnceThoughTheGameIsPaused) {
  FadeManager& fade = FadeManager::GetInstance();
  fade.FadeIn(1, 0.4f);  // as a slow motion leaves it
  Frames(30);
  // The screen has to be dark first, or the check for zero alpha below would hold without anything
  // being cleared.
  ASSERT_GT(fade.sr->color.a, 0.3f);
  settings->Open();
  settings->toggleReducedFlash();
  // One frame at time scale 0 is all the clearing gets, so it cannot depend on a fade that runs on
  // game time.
  Frames(1);
  EXPECT_LE(fade.sr->color.a, 0);
  settings->toggleReducedFlash();  // switching it off again darkens nothing by itself
  Frames(1);
  EXPECT_LE(fade.sr->color.a, 0);
}

TEST_F(MenusTest, F11SwitchesFullScreenInAnySceneAndTheOpenSettingsFollow) {
  std::vector<bool> asked;
  // Installing the handler reports the current state at once. That gives false here, then true and
  // false from the two F11 presses: three entries in all.
  engine::Screen::SetFullScreenHandler([&asked](bool on) { asked.push_back(on); });
  Press("F11");
  EXPECT_TRUE(SetupManager::isFullScreen);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("fullScreen", -1), 1);
  settings->Open();
  EXPECT_TRUE(Shown(settings->fullScreenOn));
  Press("F11");
  EXPECT_TRUE(Shown(settings->fullScreenOff)) << "the open popup shows the change at once";
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("fullScreen", -1), 0);
  // The handler holds a reference to the local vector, and TearDown sets full screen again after
  // that vector is gone, so it must be removed here.
  engine::Screen::SetFullScreenHandler({});
  EXPECT_EQ(asked, (std::vector<bool>{false, true, false})) << "installed, then each change";
}

TEST_F(MenusTest, EscapeClosesTheTopmostOpenPopupElseOpensTheEnabledSettings) {
  Press("Escape");
  EXPECT_TRUE(settings->isOpen) << "nothing open: Escape opens the settings";
  Press("Escape");
  EXPECT_FALSE(settings->isOpen) << "then closes them";
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Frames(20);

  // A popup on a higher canvas over the open settings: one press closes only the upper one.
  SharedServices::BuildShop();
  Frames(2);
  settings->Open();
  ShopManager::OpenShop();
  Press("Escape");
  EXPECT_FALSE(ShopManager::instance->popup->isOpen);
  EXPECT_TRUE(settings->isOpen);
  Press("Escape");
  EXPECT_FALSE(settings->isOpen);
  Frames(20);

  settings->SetEnabled(false);  // as the fight does after the player's death
  Press("Escape");
  engine::Engine::SetApplicationPaused(true);
  EXPECT_FALSE(settings->isOpen) << "disabled settings open neither by Escape nor by a pause";
  settings->SetEnabled(true);
  // The pause is signalled a second time with no resume in between, so the call itself must open
  // the settings, not a change from running to paused.
  engine::Engine::SetApplicationPaused(true);
  EXPECT_TRUE(settings->isOpen) << "the application pausing opens them";
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(MenusTest, TheLoadingScreensSkyCoversEveryScreenFromFourByThreeToAPhoneHeldSideways) {
  SharedServices::BuildLoadingScreen();
  const engine::Ref<GameObject> sky = GameObject::Find("LoadingScreen/Background");
  ASSERT_TRUE(sky);
  // The shapes run from 4:3 (about 1.33) to 2560x1080 (about 2.37), so a sky fitted to one side
  // only would leave a gap at one end of the range.
  for (const auto& [w, h] : {std::pair{1024, 768}, {800, 600}, {1280, 720}, {1920, 1080}, {2400, 1080}, {2560, 1080}}) {
    const std::optional<ui::Rect> r = ui::ScreenRectOf(*sky, w, h);
    ASSERT_TRUE(r);
    // Each edge must reach or pass the screen's. At 1024x768, a centred sky 1000 wide would start
    // at x = 12 and fail.
    EXPECT_TRUE(r->x <= 0 && r->y <= 0 && r->xMax() >= w && r->yMax() >= h) << w << "x" << h;
  }
}

TEST_F(MenusTest, NeitherEscapeNorAPauseActsWhileTheLoadingScreenChangesScenes) {
  SharedServices::BuildLoadingScreen();
  Frames(1);
  SceneLoader::Load(2);
  // Press runs two frames, and the scene change must still be under way after them for the pause
  // below to be tested in the same state.
  Press("Escape");
  engine::Engine::SetApplicationPaused(true);
  EXPECT_FALSE(settings->isOpen);
}

TEST_F(MenusTest, AFailedSignInForTheRankingsHidesTheIndicatorAndKeepsTheScorePending) {
  SharedServices::BuildLoadingScreen();
  Frames(1);
  GameObject& indicator = GameObject::Create("Indicator");
  indicator.SetActive(false);
  auto& panel = GameObject::Create("MainMenu").AddComponent<MainMenuPanel>();
  panel.loadingObject = &indicator;
  // A score other than zero makes it visible if the failed sign-in clears it.
  SetupManager::tempHighScore = 2100;
  panel.RankingsClicked(true);
  Frames(1);
  EXPECT_FALSE(indicator.activeSelf());
  EXPECT_EQ(SetupManager::tempHighScore, 2100);
  EXPECT_FALSE(SetupManager::socialId);
  EXPECT_FALSE(SceneLoader::Busy()) << "the player stays in the menu";
}

TEST_F(MenusTest, TheMenusShowThePlayersSkyFromTheirFirstDrawnFrame) {
  for (int id : {0, 2, 1}) {
    SetupManager::backgroundId = id;
    MenuBackdrop::Build();
    // Before any frame has run: what the first frame draws.
    for (int sky = 0; sky < 3; ++sky) {
      auto found = GameObject::Find("Backdrop/Sky" + std::to_string(sky));
      ASSERT_TRUE(found);
      // Exactly one of the three skies may be active: for background 2, skies 0 and 1 must be off
      // and sky 2 on.
      EXPECT_EQ(found->activeSelf(), sky == id) << "background " << id << ", sky " << sky;
    }
    Frames(1);
    // The next pass builds objects with the same names, and Find could return the old ones, so
    // both are destroyed and a frame is run first.
    engine::Destroy(GameObject::Find("Backdrop"));
    engine::Destroy(GameObject::Find("CameraRig"));
    Frames(1);
  }
}

TEST_F(MenusTest, AShopBuiltAgainRemovesItselfAndTheFirstOutlivesSceneLoads) {
  SharedServices::BuildShop();
  SharedServices::BuildShop();  // a scene that holds its own copy
  Frames(2);
  int shops = 0;
  // The comparison adds 1 for each root object with that name. A copy that removed only its
  // manager would leave its root behind and give 2.
  for (GameObject* root : engine::Engine::RootObjects()) shops += root->name() == "ShopPopup";
  EXPECT_EQ(shops, 1) << "the copy took its whole popup with it";
  ASSERT_TRUE(ShopManager::instance);
  // The manager sits on a child object, so the flag is checked on the parent, which has to survive
  // for the popup to survive with it.
  EXPECT_TRUE(ShopManager::instance->transform().parent()->gameObject().survivesSceneLoad());
}

TEST_F(MenusTest, CountersRollUpFromZeroAndSettleOnTheWallet) {
  // The wallet is filled before the counter exists, so the first roll starts at zero and not at
  // the balance.
  EconomyManager::GetInstance().GainJade(1234);
  GameObject& o = GameObject::Create("Jades");
  auto& label = o.AddComponent<ui::Label>();
  auto& counter = o.AddComponent<JadesText>();
  Frames(2);
  EXPECT_GT(counter.shown(), 0);
  EXPECT_LT(counter.shown(), 1234) << "it rolls, it does not jump";
  Frames(300);
  EXPECT_EQ(label.text(), "1.234");
  EconomyManager::GetInstance().GainJade(100);
  Frames(2);
  // The cast drops the fraction, so after the reward of 100 the accepted whole values run from
  // 1234 to 1333, one short of the target.
  const int shown = static_cast<int>(counter.shown());
  EXPECT_GE(shown, 1234) << "after a reward it rolls on from where it stood";
  EXPECT_LT(shown, 1334);
  Frames(300);
  EXPECT_EQ(label.text(), "1.334");
}

using MainMenuTest = ContentSceneTest;

TEST_F(MainMenuTest, TheBadgeSaysWhatItsNumbersCount) {
  SetupManager::rating = 1000;
  SetupManager::mastery = 3;
  SceneBuilders::MainMenu();
  engine::Engine::Step(1.f / 60);
  auto text = [](const char* name) {
    auto o = GameObject::Find(std::string("MainMenu/Badge/") + name);
    const ui::Label* label = o ? o->GetComponent<ui::Label>() : nullptr;
    // A missing object or label yields a readable text, so the comparison fails with a clear
    // message instead of following a null pointer.
    return label ? label->text() : std::string("(missing)");
  };
  // The captions are compared with the translator's own output, which keeps the test independent
  // of the language in use.
  EXPECT_EQ(text("RatingCaption"), Translator::TranslateText("rating"));
  EXPECT_EQ(text("Rating"), "1000");
  EXPECT_EQ(text("MasteryCaption"), Translator::TranslateText("mastery"));
  EXPECT_EQ(text("Mastery"), "\u00D7 3");
}

TEST(RollingCounter, SettlesOnTheExactAmountUpToTheLargestBalance) {
  for (const int amount : {0, 7, 1234, 2'000'001, 5'000'000, 10'000'000, 123'456'789, 2'147'483'647}) {
    SCOPED_TRACE(amount);
    // The added 10 keeps the second start above the target even for amount 0. Multiplying by 2.0
    // makes the sum a double, so the largest int does not overflow.
    for (const double from : {0.0, 2.0 * amount + 10}) {  // rolling up, and down after a purchase
      double shown = from;
      for (int frame = 0; frame < 600; ++frame) shown = SoulsText::Roll(shown, amount, 1.f / 60);
      // The cast cuts towards zero, so a roll upwards that stops at 6.999 gives 6 and fails for 7;
      // it has to land on the amount. Amounts such as 123,456,789 have no exact float, hence the
      // double.
      EXPECT_EQ(static_cast<long long>(shown), amount);
    }
  }
}

TEST_F(MenusTest, ThePulseRunsOnWhileTheGameIsPaused) {
  GameObject& o = GameObject::Create("Pulse");
  auto& pulse = o.AddComponent<PingPongEffect>();
  pulse.speed = 2;
  pulse.strength = 3;
  engine::Time::SetTimeScale(0);
  // Both start outside the expected range of 1 to 1.3, so the first sample replaces them. A pulse
  // tied to the stopped game time would keep one size, and low and high could not both match.
  float low = 10, high = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    low = std::min(low, o.transform().localScale().x);
    high = std::max(high, o.transform().localScale().x);
  }
  EXPECT_NEAR(low, 1, 0.01);
  EXPECT_NEAR(high, 1.3f, 0.01);
}

}  // namespace
