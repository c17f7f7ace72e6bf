// Resident memory of the game in a long survival fight: the peak resident set of a `dravo
// --headless --bot` process playing ten minutes of survival (goal under 64 MB), and of a session
// that goes through the menus when they exist. Each repetition is a fresh process; report the
// median of several: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs the game with `args` in a fresh data directory; returns its peak resident set in MB, or
// a negative number when it did not run to its end.
double PeakResidentMb(const std::vector<std::string>& args) {
  std::string pattern = (fs::temp_directory_path() / "dravo-memory-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return -1;
  std::vector<std::string> all = {std::string(DRAVO_BIN_DIR) + "/dravo", "--headless", "--data-dir", pattern + "/data"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  double mb = -1;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  posix_spawn_file_actions_destroy(&quiet);
  fs::remove_all(pattern);
  return mb;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double mb = 0;
  for (auto _ : state) mb = PeakResidentMb(args);
  if (mb < 0) state.SkipWithError("the game did not run to its end");
  state.counters["peak_rss_mb"] = mb;
}

void BM_SurvivalFightTenMinutes(benchmark::State& state) {
  Measure(state, {"--scene", "3", "--bot", "--seed", "7", "--seconds", "600"});
}
BENCHMARK(BM_SurvivalFightTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the start of the game: the opening scene and, once they exist, the menus around the fights.
void BM_SessionThirtyMinutes(benchmark::State& state) {
  Measure(state, {"--bot", "--bot-menus", "alternate", "--seed", "7", "--seconds", "1800"});
}
BENCHMARK(BM_SessionThirtyMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
