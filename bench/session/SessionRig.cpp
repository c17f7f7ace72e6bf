/*
 * Drives the whole game inside the calling process by stepping frames at a fixed 1/60 s, with no
 * wait for real time. The constructor boots the game and loads a first scene, then Run repeats
 * Frame: input, UI events, one engine step, and last WatchRun, which sees the result of that step.
 * WatchRun counts fights and loads and switches the bot off after a random spell, so a fight can
 * end.
 */
#include "bench/session/SessionRig.h"

#include <unistd.h>

#include <fstream>

#include "game/combat/CharacterController.h"
#include "game/combat/FightBot.h"
#include "game/core/SceneLoader.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr float kDt = 1.f / 60;
// Without a game-over popup to tap (or when it leads nowhere) the rig loads the fight again.
constexpr double kStuckAfterDeath = 10;

}  // namespace

SessionRig::SessionRig(const std::filesystem::path& dataDir, uint64_t seed, bool skipTutorial) : random_(seed) {
  engine::Debug::SetEcho(false);
  engine::Screen::SetSize(1280, 720);
  if (!Scenes::Boot(dataDir.string(), seed)) return;
  if (skipTutorial) {
    for (const char* k : {"tutorial1Played", "tutorial2Played", "tutorial3Played"}) prefs::PlayerPrefs::SetInt(k, 1);
  }
  Scenes::AddBot(MenuBot::Route::Alternate);
  const bool menus = engine::SceneManager::IsRegistered(Scenes::MainMenu);
  engine::SceneManager::LoadSceneNow(menus ? Scenes::Opening : Scenes::Survival);
}

SessionRig::~SessionRig() { Quit(); }

// The second field of statm is the resident page count, so 16384 pages of 4096 bytes give 64 MB. A
// failed read gives 0.
size_t SessionRig::ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void SessionRig::WatchRun() {
  const int scene = engine::SceneManager::GetActiveScene().buildIndex;
  CharacterController* fighter = CharacterController::player.get();
  // Another scene, or the fight scene built anew with a fighter of its own.
  if (scene != lastScene_ || (fighter && fighter != fighter_.get())) ++sceneLoads_;
  lastScene_ = scene;
  engine::GameObject* bot = engine::GameObject::Find("Bot").get();
  FightBot* fightBot = bot ? bot->GetComponent<FightBot>() : nullptr;
  const double now = engine::Time::unscaledTimeExact();
  if (fighter && fighter != fighter_.get()) {  // a new fight: the bot plays it for 40 s to 2 min
    fighter_ = fighter;
    ++runs_;
    deadSince_ = -1;
    botStopsAt_ = now + std::uniform_real_distribution<double>(40, 120)(random_);
    if (fightBot) fightBot->SetEnabled(true);
  }
  if (!fighter) return;
  if (fightBot && now >= botStopsAt_) fightBot->SetEnabled(false);
  if (fighter->state != CharacterController::States::Dead) return;
  // -1 means no death is being timed; a new fighter sets it back.
  if (deadSince_ < 0) deadSince_ = now;
  if (now - deadSince_ >= kStuckAfterDeath) {
    // Restarts the wait, so the load isn't requested again on each following frame.
    deadSince_ = now;
    SceneLoader::Load(Scenes::Survival - 1);
  }
}

void SessionRig::Frame() {
  input::Input::BeginFrame();
  ui::EventSystem::Process();
  engine::Engine::Step(kDt);
  WatchRun();
}

void SessionRig::Run(double seconds) {
  // Rounds to the nearest frame: kDt as a float is slightly above 1/60, so 60 s divides to just
  // under 3600 and would truncate to 3599.
  const long frames = static_cast<long>(seconds / kDt + 0.5);
  for (long i = 0; i < frames && !quit_; ++i) Frame();
}

void SessionRig::Quit() {
  // The destructor calls this too, so a second call must do nothing.
  if (quit_) return;
  quit_ = true;
  engine::Engine::NotifyQuit();
  engine::Engine::Reset();
  Scenes::Shutdown();
}
