// What drawing the densest fight costs the CPU: the frame's drawing built and handed to the
// renderer at 1280x720, every figure already posed, with 40 and 160 enemies spread over the
// field with their range markers shown and the fighter dressed with a cape, two trails and the
// lightning glow. Reports the geometry calls, vertices and heap allocations of a drawn frame beside
// the time. The geometry goes to a recorder instead of SDL's software rasteriser, whose cost says
// nothing of a phone's GPU: what is timed is the drawing our code builds and submits.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../../tests/support/CountingAllocator.h"
#include "../support/BenchGame.h"
#include "game/combat/FightTemplate.h"
#include "game/data/SetupManager.h"
#include "platform/backend/sdl/GeometrySink.h"
#include "platform/backend/sdl/SceneRenderer.h"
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

// Takes each call's geometry as a GPU driver would be handed it, and keeps only its size. (Copying
// every call's vertices, as an upload does, measured about nothing more at 40 enemies, and at 160,
// half a megabyte a frame, about as much again as the drawing on this machine: the memory's cost,
// which a phone's driver pays in its own way.)
class Recorder : public backend::sdl::GeometrySink {
 public:
  void Submit(SDL_Texture*, render::BlendMode, std::span<const SDL_Vertex> vertices,
              std::span<const int> indices) override {
    benchmark::DoNotOptimize(vertices.back());
    benchmark::DoNotOptimize(indices.back());
    submitted += vertices.size();
  }
  uint64_t submitted = 0;
};

// One timed frame, a function of its own so a profiler can be pointed at the frames alone.
[[gnu::noinline]] void DrawFrame(backend::sdl::SceneRenderer& scene, SDL_Renderer* renderer) {
  scene.Draw(1280, 720);
  SDL_RenderFlush(renderer);  // only the clear: the geometry went to the recorder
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

  SDL_SetMainReady();
  // The renderer makes the textures and clears the target; the geometry goes to the recorder.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 36, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  {
    backend::sdl::SceneRenderer scene(renderer);
    Recorder recorder;
    scene.SetGeometrySink(&recorder);
    for (int f = 0; f < 3; ++f) {
      scene.Draw(1280, 720);  // pictures loaded, buffers grown
      SDL_RenderFlush(renderer);
    }
    const uint64_t calls = scene.drawCalls(), vertices = recorder.submitted;
    // Every figure is posed already and stays so (nothing steps), so the timing holds no posing.
    for (const auto* fig : figures) benchmark::DoNotOptimize(fig->Pose());
    const long before = test_support::allocations;
    test_support::counting = true;
    for (auto _ : state) DrawFrame(scene, renderer);
    test_support::counting = false;
    const long allocs = test_support::allocations - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["calls"] = static_cast<double>(scene.drawCalls() - calls) / frames;
    state.counters["vertices"] = static_cast<double>(recorder.submitted - vertices) / frames;
    state.counters["allocs"] = static_cast<double>(allocs) / frames;
    state.counters["enemies"] = fight.npcManager->GetNpcCount();
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}
BENCHMARK(BM_DrawDenseFight)->ArgName("enemies")->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

}  // namespace
