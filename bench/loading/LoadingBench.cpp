// What it costs to bring a fight up: building the fight scene the first time in a process (the
// audio manager and its sounds included), building it again with everything already loaded, and
// loading the game's sounds alone.
#include <benchmark/benchmark.h>

#include "../support/BenchGame.h"
#include "game/combat/FightTemplate.h"
#include "game/core/AudioClips.h"
#include "game/core/AudioManager.h"
#include "game/data/SetupManager.h"
#include "platform/audio/ClipCache.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

namespace {

void LoadGame() { bench_support::LoadGame(false); }

// The first fight of a process: nothing loaded yet.
void BM_FightStartCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LoadGame();
    audio::ClipCache::Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(FightTemplate::Build());
  }
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}
BENCHMARK(BM_FightStartCold)->Unit(benchmark::kMillisecond);

// A later fight, or one whose sounds a loading screen had loaded before.
void BM_FightStartLoaded(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LoadGame();
    state.ResumeTiming();
    benchmark::DoNotOptimize(FightTemplate::Build());
  }
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}
BENCHMARK(BM_FightStartLoaded)->Unit(benchmark::kMillisecond);

void BM_LoadSounds(benchmark::State& state) {
  LoadGame();
  auto& o = engine::GameObject::Create("AudioManager");
  o.SetActive(false);
  auto& manager = o.AddComponent<AudioManager>();
  for (auto _ : state) {
    audio::ClipCache::Clear();
    AudioClips::LoadInto(manager);
  }
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMillisecond);

}  // namespace
