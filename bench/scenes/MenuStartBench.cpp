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
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs dravo with `args` and a fresh data directory; returns the wall time in seconds, or a
// negative number when it could not run or failed. "{dir}" in an argument is that run's folder.
double RunOnce(const std::vector<std::string>& args) {
  std::string pattern = (std::filesystem::temp_directory_path() / "dravo-bench-start-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return -1;
  std::vector<std::string> all = {std::string(DRAVO_BIN_DIR) + "/dravo", "--data-dir", pattern + "/data"};
  for (std::string a : args) {
    if (const size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, pattern);
    all.push_back(a);
  }
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  if (spawned) ::waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(pattern);
  return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    const double seconds = RunOnce(args);
    if (seconds < 0) {
      state.SkipWithError("dravo did not run to its end");
      return;
    }
    state.SetIterationTime(seconds);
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
