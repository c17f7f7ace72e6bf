// Resident memory of the game in a long survival fight: the peak resident set of a `dravo
// --headless --bot` process playing ten minutes of survival (goal under 64 MB), and of a thirty-minute
// session through the menus. Each repetition is a fresh process; report the
// median of several: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../support/GameProcess.h"

namespace {

// The arguments of a headless run.
std::vector<std::string> Headless(const std::vector<std::string>& args) {
  std::vector<std::string> headless = {"--headless"};
  headless.insert(headless.end(), args.begin(), args.end());
  return headless;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  bench_support::GameRun run;
  for (auto _ : state) run = bench_support::RunGame(Headless(args));
  if (!run.ok) state.SkipWithError("the game did not run to its end");
  state.counters["peak_rss_mb"] = run.peakResidentMb;
}

void BM_SurvivalFightTenMinutes(benchmark::State& state) {
  Measure(state, {"--scene", "3", "--bot", "--seed", "7", "--seconds", "600"});
}
BENCHMARK(BM_SurvivalFightTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the start of the game: the opening scene and the menus around the fights.
void BM_SessionThirtyMinutes(benchmark::State& state) {
  Measure(state, {"--bot", "--bot-menus", "alternate", "--seed", "7", "--seconds", "1800"});
}
BENCHMARK(BM_SessionThirtyMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
