// What drawing the densest fight costs the CPU: the frame's drawing built and handed to the
// renderer at 1280x720, every figure already posed, with 40 and 160 enemies spread over the
// field with their range markers shown and the fighter dressed with a cape, two trails and the
// lightning glow. Reports the geometry calls, vertices and heap allocations of a drawn frame beside
// the time. The geometry goes to a recorder instead of SDL's software rasteriser, whose cost says
// nothing of a phone's GPU: what is timed is the drawing our code builds and submits.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../../tests/support/CountingAllocator.h"
#include "../support/BenchGame.h"
#include "../support/RecordedDrawing.h"
#include "game/combat/FightTemplate.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/input/Input.h"

namespace {

constexpr float kDt = 1.f / 60;

void Step() {
  input::Input::BeginFrame();
  engine::Engine::Step(kDt);
}

// A wave brings at most 20 a side, so the larger crowds come in several.
constexpr const char* kFullWave = "11111111111111111111 | 11111111111111111111";

void BM_DrawDenseFight(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  bench_support::LoadGame(true);
  SetupManager::isRangeMarkersOn = true;
  FightScene fight = FightTemplate::Build();
  Step();
  fight.player->dresser->DressWithJSON("6;dagger4;hat2;bracelet1;cape12;skin3");
  fight.player->dresser->SetUpTrails(*SetupManager::items.at("dagger4"));
  for (int w = 0; w < enemies / 40; ++w) fight.npcManager->SpawnNewWave(kFullWave);
  int i = 0;
  for (auto& side : fight.npcManager->npcs) {
    for (auto& n : side) {
      n->speed = 0;
      if (n->rangeMarker) n->rangeMarker->gameObject().SetActive(true);
      // Over the visible field, a little past both edges.
      const float x = -7.5f + 15.f * static_cast<float>(i++) / static_cast<float>(enemies);
      n->transform().SetPosition({x, n->transform().position().y, 0});
    }
  }
  for (int f = 0; f < 20; ++f) Step();
  std::vector<const skeleton::SkeletonAnimation*> figures;
  for (auto& side : fight.npcManager->npcs)
    for (auto& n : side) figures.push_back(n->anim.get());
  figures.push_back(fight.player->anim.get());

  {
    bench_support::RecordedDrawing drawing;
    for (int f = 0; f < 3; ++f) drawing.Frame();  // pictures loaded, buffers grown
    const uint64_t calls = drawing.calls(), vertices = drawing.vertices();
    // Every figure is posed already and stays so (nothing steps), so the timing holds no posing.
    for (const auto* fig : figures) benchmark::DoNotOptimize(fig->Pose());
    const long before = test_support::allocations;
    test_support::counting = true;
    for (auto _ : state) drawing.Frame();
    test_support::counting = false;
    const long allocs = test_support::allocations - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["calls"] = static_cast<double>(drawing.calls() - calls) / frames;
    state.counters["vertices"] = static_cast<double>(drawing.vertices() - vertices) / frames;
    state.counters["allocs"] = static_cast<double>(allocs) / frames;
    state.counters["enemies"] = fight.npcManager->GetNpcCount();
  }
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}
BENCHMARK(BM_DrawDenseFight)->ArgName("enemies")->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

}  // namespace
