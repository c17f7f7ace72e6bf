// The fight's logic cost: one frame of the densest fight (40 enemies, every skeleton animating),
// goal under 50 us, also measured with every figure posed for drawing; and ten bot-played minutes
// of survival, goal over 2000x real time: in the real survival scene (its interface, the game-over
// popup and the loading screen between fights, the saved state written), and in the bare fight
// alone, which shows what the scene around it costs.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "../support/BenchGame.h"
#include "game/combat/FightBot.h"
#include "game/combat/FightTemplate.h"
#include "game/combat/NpcManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/SurvivalManager.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr float kDt = 1.f / 60;
constexpr const char* kFullWave = "11111111111111111111 | 11111111111111111111";

void LoadGame() { bench_support::LoadGame(true); }

void Step() {
  input::Input::BeginFrame();
  engine::Engine::Step(kDt);
}

// The logic frame alone, and the same frame with every skeleton posed as drawing needs.
void BM_DenseFightFrame(benchmark::State& state) {
  const bool posed = state.range(0) != 0;
  LoadGame();
  FightScene fight = FightTemplate::Build();
  Step();
  fight.npcManager->SpawnNewWave(kFullWave);
  // Everyone animates at full rate but nobody reaches the fighter.
  for (auto& side : fight.npcManager->npcs) {
    for (auto& n : side) {
      n->speed = 0;
      n->anim->timeScale = 1;
    }
  }
  Step();
  std::vector<const skeleton::SkeletonAnimation*> figures;
  for (auto& side : fight.npcManager->npcs) {
    for (auto& n : side) figures.push_back(n->anim.get());
  }
  figures.push_back(fight.player->anim.get());
  for (auto _ : state) {
    Step();
    if (!posed) continue;
    for (const auto* f : figures) benchmark::DoNotOptimize(f->Pose());
  }
  state.counters["enemies"] = fight.npcManager->GetNpcCount();
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}
BENCHMARK(BM_DenseFightFrame)->ArgName("posed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ten minutes of the survival scene at 60 frames a second as `dravo --headless --scene 3 --bot`
// plays it: the bot taps for the fighter and, at each game over, on play-again.
void BM_BotSurvivalTenMinutes(benchmark::State& state) {
  constexpr int kFrames = 10 * 60 * 60;
  int games = 0, waves = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::string data = (std::filesystem::temp_directory_path() / "dravo-bench-survival-XXXXXX").string();
    if (!mkdtemp(data.data())) {
      state.SkipWithError("no temporary folder");
      return;
    }
    engine::Debug::SetEcho(false);
    engine::Screen::SetSize(1280, 720);
    if (!Scenes::Boot(data, 7)) {
      state.SkipWithError("the game did not boot");
      return;
    }
    for (const char* k : {"tutorial1Played", "tutorial2Played", "tutorial3Played"}) prefs::PlayerPrefs::SetInt(k, 1);
    Scenes::AddBot(MenuBot::Route::Again);
    engine::SceneManager::LoadSceneNow(Scenes::Survival);
    engine::Ref<SurvivalManager> run;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      input::Input::BeginFrame();
      ui::EventSystem::Process();
      engine::Engine::Step(kDt);
      SurvivalManager* now = SurvivalManager::instance.get();
      if (now && now != run.get()) {
        ++games;
        run = now;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (NpcManager* npcs = NpcManager::instance.get()) waves += npcs->numberOfWaves;
    engine::Engine::NotifyQuit();
    engine::Engine::Reset();
    Scenes::Shutdown();
    std::filesystem::remove_all(data);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["realtime_x"] = 600.0 * runs / seconds;
  state.counters["games"] = games / runs;
  state.counters["last_waves"] = waves / runs;
  engine::Debug::ClearLog();
}
BENCHMARK(BM_BotSurvivalTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare fight alone, built from its template without the scene: a new fight begins at once
// whenever the fighter falls.
void BM_BotFightAloneTenMinutes(benchmark::State& state) {
  constexpr int kFrames = 10 * 60 * 60;
  int falls = 0, waves = 0;
  double seconds = 0;
  for (auto _ : state) {
    LoadGame();
    engine::GameObject::Create("Bot").AddComponent<FightBot>();
    FightScene fight = FightTemplate::Build();
    fight.npcManager->isSurvival = true;
    fight.npcManager->Continue();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      Step();
      if (fight.player->state != CharacterController::States::Dead) continue;
      ++falls;
      waves += fight.npcManager->numberOfWaves;
      engine::Destroy(fight.root);
      fight = FightTemplate::Build();
      fight.npcManager->isSurvival = true;
      fight.npcManager->Continue();
    }
    waves += fight.npcManager->numberOfWaves;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Engine::Reset();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["realtime_x"] = 600.0 * runs / seconds;
  state.counters["falls"] = falls / runs;
  state.counters["waves"] = waves / runs;
  engine::Debug::ClearLog();
}
BENCHMARK(BM_BotFightAloneTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
