// Cold start of the game process to the first drawn frame of the main menu: a fresh data
// directory, the opening scene, the main menu built and its first frame run (and, in a window,
// drawn and shown), then the process ends. Most figures are the whole process's wall time, an
// upper bound of the time to the first menu frame; in a window the exit waits for the sound
// device's opening in the background to end, so the "Shown" cases time the menu's first frame on
// the screen (the window's log line). Goal: under 150 ms, as a median.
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

// The window's log line once the opening's frame and the menu's first one are on the screen.
const std::string kMenuShown = "the first screen is shown";

// `runsBefore` runs in the same data folder go first, untimed; with `shown`, the figure is the
// time to the menu's first frame on the screen rather than to the end of the process.
void Measure(benchmark::State& state, const std::vector<std::string>& args, int runsBefore = 0, bool shown = false) {
  for (auto _ : state) {
    const bench_support::GameRun run = bench_support::RunGame(args, runsBefore, shown ? kMenuShown : "");
    if (!run.ok || (shown && run.secondsToLine < 0)) {
      state.SkipWithError("dravo did not run to its end");
      return;
    }
    state.SetIterationTime(shown ? run.secondsToLine : run.seconds);
  }
}

bool HasDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("no display: run under xvfb-run -a");
  return false;
}

// Two frames: the opening (which hands over at the end of its first frame) and the main menu's.
void BM_ColdStartToMenuHeadless(benchmark::State& state) { Measure(state, {"--headless", "--frames", "2"}); }

// The same with the menu's frame drawn by the software renderer into a picture (PNG writing included).
void BM_ColdStartToMenuHeadlessDrawn(benchmark::State& state) {
  Measure(state, {"--headless", "--frames", "2", "--screenshot", "{dir}/menu.png"});
}

void BM_ColdStartToMenuWindow(benchmark::State& state) {
  if (HasDisplay(state)) Measure(state, {"--frames", "2"});
}

// To the menu's first frame on the screen, without the exit (which waits for the sound device's
// opening to end, about 100 ms after it began on a machine without sound).
void BM_ColdStartToMenuShownWindow(benchmark::State& state) {
  if (HasDisplay(state)) Measure(state, {"--frames", "2"}, 0, true);
}

// The same at a later start of the install, whose own list of first pictures the runs before
// wrote (the first run decodes ahead from the list shipped with the pictures).
void BM_StartToMenuShownWindowAgain(benchmark::State& state) {
  if (HasDisplay(state)) Measure(state, {"--frames", "2"}, 4, true);
}

// The fight started on its own, as runs started before the menus existed: what the menu adds is
// the difference.
void BM_ColdStartToFightHeadless(benchmark::State& state) {
  Measure(state, {"--headless", "--frames", "2", "--scene", "3"});
}

void BM_ColdStartToFightWindow(benchmark::State& state) {
  if (HasDisplay(state)) Measure(state, {"--frames", "2", "--scene", "3"});
}

BENCHMARK(BM_ColdStartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToMenuHeadlessDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToMenuWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToMenuShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToMenuShownWindowAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToFightHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToFightWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
