// Cold start of the game process to the first drawn frame of the main menu: a fresh data
// directory, the opening scene, the main menu built and its first frame run (and, in a window,
// drawn and shown), then the process ends. The figure is the whole process's wall time, so it
// is an upper bound of the time to the first menu frame (the exit is a few milliseconds).
// Goal: under 150 ms, as a median.
//
//   ./build/bin/bench_menu_start --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//   xvfb-run -a ./build/bin/bench_menu_start --benchmark_filter=Window --benchmark_repetitions=9
//
// The windowed case needs a display (Xvfb from Debian's xvfb package); without one it is skipped.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../support/GameProcess.h"

namespace {

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    const bench_support::GameRun run = bench_support::RunGame(args);
    if (!run.ok) {
      state.SkipWithError("dravo did not run to its end");
      return;
    }
    state.SetIterationTime(run.seconds);
  }
}

// Two frames: the opening (which hands over at the end of its first frame) and the main menu's.
void BM_ColdStartToMenuHeadless(benchmark::State& state) { Measure(state, {"--headless", "--frames", "2"}); }

// The same with the menu's frame drawn by the software renderer into a picture (PNG writing included).
void BM_ColdStartToMenuHeadlessDrawn(benchmark::State& state) {
  Measure(state, {"--headless", "--frames", "2", "--screenshot", "{dir}/menu.png"});
}

void BM_ColdStartToMenuWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  Measure(state, {"--frames", "2"});
}

// The fight started on its own, as runs started before the menus existed: what the menu adds is
// the difference.
void BM_ColdStartToFightHeadless(benchmark::State& state) {
  Measure(state, {"--headless", "--frames", "2", "--scene", "3"});
}

void BM_ColdStartToFightWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  Measure(state, {"--frames", "2", "--scene", "3"});
}

BENCHMARK(BM_ColdStartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToMenuHeadlessDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToMenuWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToFightHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToFightWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
