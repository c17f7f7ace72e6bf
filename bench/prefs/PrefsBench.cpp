// Cost of the preference stores as the game sees it: a durable protected write (a wallet change),
// a durable plain write (a setting), and a read, which is served from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"

namespace {

// A fresh data directory on the temporary disk for each benchmark run.
class StoreDirectory {
 public:
  StoreDirectory() {
    engine::Debug::SetEcho(false);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dravo-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    prefs::Storage::Open(dir_);
  }
  ~StoreDirectory() {
    prefs::Storage::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

void BM_ProtectedWriteDurable(benchmark::State& state) {
  StoreDirectory dir;
  int souls = 0;
  for (auto _ : state) benchmark::DoNotOptimize(prefs::ProtectedPrefs::SetInt("souls", ++souls));
}
BENCHMARK(BM_ProtectedWriteDurable)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlainWriteDurable(benchmark::State& state) {
  StoreDirectory dir;
  int count = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(prefs::PlayerPrefs::SetInt("reviewShowCount", ++count));
}
BENCHMARK(BM_PlainWriteDurable)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ProtectedReadCached(benchmark::State& state) {
  StoreDirectory dir;
  for (int i = 0; i < 500; ++i)
    prefs::ProtectedPrefs::SetInt("itemLevelweapons" + std::to_string(i), i);
  const std::string key = "itemLevelweapons250";
  for (auto _ : state) benchmark::DoNotOptimize(prefs::ProtectedPrefs::GetInt(key, 1));
}
BENCHMARK(BM_ProtectedReadCached)->Unit(benchmark::kNanosecond);

}  // namespace
