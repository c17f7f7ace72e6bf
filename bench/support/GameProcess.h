#pragma once
// Runs the game program as a process of its own, for the benchmarks that time or weigh a whole
// run: a fresh data directory per run (removed afterwards), its error output silenced.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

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
};

// Runs `dravo` with `args` after `--data-dir`; "{dir}" in an argument is the run's own folder.
inline GameRun RunGame(const std::vector<std::string>& args) {
  GameRun run;
  std::string dir = (std::filesystem::temp_directory_path() / "dravo-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return run;
  std::vector<std::string> all = {std::string(DRAVO_BIN_DIR) + "/dravo", "--data-dir", dir + "/data"};
  for (std::string a : args) {
    if (const size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir);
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
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid) {
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakResidentMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace bench_support
