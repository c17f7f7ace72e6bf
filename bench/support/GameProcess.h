#pragma once
// Runs the game program as a process of its own, for the benchmarks that time or weigh a whole
// run: a fresh data directory per run (removed afterwards), its error output silenced.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

struct GameRun {
  bool ok = false;             // ran to its end with exit code 0
  double seconds = 0;          // wall time from the spawn to the exit
  double peakResidentMb = 0;   // the process's peak resident set
  double secondsToLine = -1;   // from the spawn to the first error-output line holding the watched text
};

// Reads `fd` to its end, noting in `run` when a line holding `text` arrived.
inline void WatchLines(int fd, const std::string& text, std::chrono::steady_clock::time_point start, GameRun& run) {
  std::string seen;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
    if (n < 0 || run.secondsToLine >= 0) continue;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos)
      run.secondsToLine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}

// Runs the command line `all` to its end, timed and weighed; with `watchFor`, also timed to the
// first line of its error output that holds that text (the rest of that output is dropped).
inline GameRun Spawn(std::vector<std::string> all, const std::string& watchFor = "") {
  GameRun run;
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int lines[2] = {-1, -1};
  if (!watchFor.empty() && ::pipe(lines) != 0) return run;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  if (watchFor.empty()) {
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&quiet, lines[1], 2);
    posix_spawn_file_actions_addclose(&quiet, lines[0]);
    posix_spawn_file_actions_addclose(&quiet, lines[1]);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  if (lines[1] >= 0) ::close(lines[1]);
  if (lines[0] >= 0) {
    if (spawned) WatchLines(lines[0], watchFor, start, run);
    ::close(lines[0]);
  }
  if (spawned) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid) {
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakResidentMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  return run;
}

// Runs `dravo` with `args` after `--data-dir`; "{dir}" in an argument is the run's own folder.
// With `runsBefore`, that many runs with the same arguments and data go first, untimed: a
// player's later start rather than the first one after installing.
// `watchFor` as for Spawn, for the timed run.
inline GameRun RunGame(const std::vector<std::string>& args, int runsBefore = 0, const std::string& watchFor = "") {
  std::string dir = (std::filesystem::temp_directory_path() / "dravo-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return {};
  std::vector<std::string> all = {std::string(DRAVO_BIN_DIR) + "/dravo", "--data-dir", dir + "/data"};
  for (std::string a : args) {
    if (const size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir);
    all.push_back(a);
  }
  GameRun run{.ok = true};
  for (int i = 0; i < runsBefore && run.ok; ++i) run = Spawn(all);
  if (run.ok) run = Spawn(all, watchFor);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace bench_support
