/*
 * Builds and tears down the world that each survival test runs in. Engine, input, saved data and
 * setup state are global to the process, so SetUp resets them and points storage at a new folder
 * before loading the configuration, and TearDown undoes this in turn. Start then builds the scene
 * and runs one frame; the accessors for the scene's objects can be used only after it. From there
 * time moves only through Frame, which the tap and kill helpers rely on to take effect.
 */
#include "SurvivalFixture.h"

#include <cstdlib>

#include "game/combat/EnemyKillInfo.h"
#include "game/core/ObserverCenter.h"
#include "game/scenes/SceneBuilders.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Storage.h"
#include "platform/signin/SignInService.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

void SurvivalTest::SetUp() {
  engine::Engine::Reset();
  engine::Debug::ClearLog();
  engine::Debug::SetEcho(false);
  engine::Time::SetTimeScale(1);
  input::Input::Reset();
  ui::EventSystem::Reset();
  signin::SignInService::Reset();
  engine::Screen::SetSize(1280, 720);
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  // A fixed seed makes the engine's random choices the same on each run.
  engine::Random::InitState(11);
  std::string pattern = (std::filesystem::temp_directory_path() / "dravo-survival-XXXXXX").string();
  // mkdtemp replaces the six X's inside the string itself, so pattern must be writable and holds
  // the real folder name only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  ASSERT_TRUE(prefs::Storage::Open(dir));
  // Runs leave their replays in the data folder: keep them in this test's own.
  engine::Application::SetPersistentDataPath(dir.string());
  SetupManager::ResetState();
  const auto config = engine::Resources::LoadText("Data/Config");
  ASSERT_TRUE(config.has_value());
  ASSERT_TRUE(SetupManager::LoadConfiguration(*config));
  SetupManager::tutorial1Played = SetupManager::tutorial2Played = SetupManager::tutorial3Played = true;
}

void SurvivalTest::TearDown() {
  engine::Time::SetTimeScale(1);
  // The scene goes first, while the storage is still open; the folder is deleted only after the
  // storage has closed.
  engine::Engine::Reset();
  input::Input::Reset();
  ui::EventSystem::Reset();
  SetupManager::ResetState();
  prefs::Storage::Close();
  // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void SurvivalTest::GiveStones(SurvivalManager::Stone stone, int amount) { SetupManager::GetPackItem(stone)->amount = amount; }

void SurvivalTest::Start() {
  engine::SceneManager::Register(3, "Survival", SceneBuilders::Survival);
  engine::SceneManager::LoadSceneNow(3);
  Frame();
}

// The order matters. A touch fed by Tap before this call belongs to the frame that BeginFrame
// opens, while its lift is fed after BeginFrame. The UI then handles the input before the engine
// steps.
void SurvivalTest::Frame(float dt) {
  input::Input::BeginFrame();
  if (lift_ >= 0) {
    input::Input::FeedTouchUp(lift_);
    lift_ = -1;
  }
  ui::EventSystem::Process();
  engine::Engine::Step(dt);
}

void SurvivalTest::Tap(float x, float y) {
  // Each tap is a new finger, and only one waiting lift is remembered. Run a Frame between two
  // taps, or the first finger is never lifted.
  lift_ = nextFinger_++;
  input::Input::FeedTouchDown(lift_, {x, y});
}

bool SurvivalTest::Click(const std::string& path) {
  engine::Ref<engine::GameObject> target = engine::GameObject::Find(path);
  // A missing object, an object without a button and a refused press all come out as false.
  ui::Button* button = target ? target->GetComponent<ui::Button>() : nullptr;
  return button && button->Click();
}

bool SurvivalTest::Shown(const std::string& path) {
  engine::Ref<engine::GameObject> target = engine::GameObject::Find(path);
  return target && target->activeInHierarchy();
}

void SurvivalTest::KillPlayer() {
  Player().hatOn = false;  // no block: the blow lands
  Player().GotHit(1, nullptr);
  Frame();
}

void SurvivalTest::Kill(float score, int soul) {
  // The kill goes through the same message an enemy would post, so no enemy has to be in the
  // scene.
  ObserverCenter::GetInstance().PostMessage("OnEnemyKilled", EnemyKillInfo(score, soul));
  Frame();
}

// The cast is not checked at run time: it relies on the scene builder having put a GameOverPopup
// there.
GameOverPopup& SurvivalTest::Popup() { return static_cast<GameOverPopup&>(*S().gameOverPopUp); }
