// What drawing the game's own screens costs: the main menu, the items screen, the survival fight
// with its heads-up display, the packs screen and the leaderboards (no server: their empty lists), each built by the game as a player meets it (saved state in a
// fresh folder, the fight played by the built-in bot until the waves are under way), then one
// frame's drawing handed to a recorder. Reports the geometry calls of a frame (the figure a
// phone's GPU driver pays per call), its vertices and its heap allocations beside the time.
//
//   ./build/bin/bench_scene_draw --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../../tests/support/CountingAllocator.h"
#include "../support/RecordedDrawing.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr float kDt = 1.f / 60;

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    input::Input::BeginFrame();
    ui::EventSystem::Process();
    engine::Engine::Step(kDt);
  }
}

// The scene at `index` as the game shows it, `seconds` after it was loaded.
bool Enter(int index, double seconds) {
  engine::Debug::SetEcho(false);
  engine::Screen::SetSize(1280, 720);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dravo-bench-draw-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  if (!Scenes::Boot(dir.string(), 7)) return false;
  for (const char* k : {"tutorial1Played", "tutorial2Played", "tutorial3Played"}) prefs::PlayerPrefs::SetInt(k, 1);
  if (index == Scenes::Survival) Scenes::AddBot(MenuBot::Route::None);
  engine::SceneManager::LoadSceneNow(index);
  Frames(static_cast<int>(seconds / kDt));
  return engine::SceneManager::GetActiveScene().buildIndex == index;
}

void Leave() {
  engine::Engine::NotifyQuit();
  engine::Engine::Reset();
  Scenes::Shutdown();
  engine::Debug::ClearLog();
}

void BM_DrawScene(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  if (!Enter(index, index == Scenes::Survival ? 20 : 2)) {
    state.SkipWithError("the scene did not load");
    Leave();
    return;
  }
  {
    bench_support::RecordedDrawing drawing;
    for (int f = 0; f < 3; ++f) drawing.Frame();  // pictures loaded, label texts made, buffers grown
    const uint64_t calls = drawing.calls(), vertices = drawing.vertices();
    const long before = test_support::allocations;
    test_support::counting = true;
    for (auto _ : state) drawing.Frame();
    test_support::counting = false;
    const double frames = static_cast<double>(state.iterations());
    state.counters["calls"] = static_cast<double>(drawing.calls() - calls) / frames;
    state.counters["vertices"] = static_cast<double>(drawing.vertices() - vertices) / frames;
    state.counters["allocs"] = static_cast<double>(test_support::allocations - before) / frames;
  }
  Leave();
}
BENCHMARK(BM_DrawScene)
    ->ArgName("scene")
    ->Arg(Scenes::MainMenu)
    ->Arg(Scenes::Items)
    ->Arg(Scenes::Survival)
    ->Arg(Scenes::Packs)
    ->Arg(Scenes::Leaderboards)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
