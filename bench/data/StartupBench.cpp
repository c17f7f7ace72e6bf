// The whole start-up load of the shipped content: translation table, saved state,
// configuration and its indexes. Goal: under 10 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"

namespace {

struct SavedGame {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dravo-bench-data-" + std::to_string(::getpid()));
  SavedGame() {
    engine::Debug::SetEcho(false);
    std::filesystem::remove_all(dir);
    prefs::Storage::Open(dir);
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
    // A player some way in: a few purchases, levels and achievements saved.
    SetupManager::Setup();
    for (auto& cat : SetupManager::data->itemCategories) {
      for (size_t i = 0; i < cat.items.size(); i += 2) {
        cat.items[i].Buy();
        cat.items[i].Upgrade();
      }
    }
    SetupManager::ResetState();
  }
  ~SavedGame() {
    prefs::Storage::Close();
    std::filesystem::remove_all(dir);
  }
};

void BM_StartupLoad(benchmark::State& state) {
  static SavedGame saved;
  for (auto _ : state) {
    SetupManager::ResetState();
    SetupManager::Setup();
    benchmark::DoNotOptimize(SetupManager::items.size());
  }
  engine::Debug::ClearLog();
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond);

void BM_ConfigurationOnly(benchmark::State& state) {
  static SavedGame saved;
  const auto text = engine::Resources::LoadText("Data/Config");
  for (auto _ : state) {
    SetupManager::LoadConfiguration(*text);
    benchmark::DoNotOptimize(SetupManager::items.size());
  }
}
BENCHMARK(BM_ConfigurationOnly)->Unit(benchmark::kMillisecond);

}  // namespace
