// The fight's logic cost: one frame of the densest fight (40 enemies, every skeleton animating),
// goal under 50 us, also measured with every figure posed for drawing; and a bot-played 10-minute
// survival fight, goal over 2000x real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "../support/BenchGame.h"
#include "game/combat/FightBot.h"
#include "game/combat/FightTemplate.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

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

// Ten minutes of survival at 60 frames a second, the bot tapping; a new fight begins whenever the
// fighter falls.
void BM_BotSurvivalTenMinutes(benchmark::State& state) {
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
BENCHMARK(BM_BotSurvivalTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
