// The shipped program: settings from a file and the environment, a stats line when there is news
// and /metrics,
// clear errors, and a clean stop on SIGTERM that tells the players why.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "../support/TempDir.h"
#include "MatchmakerHarness.h"

namespace {

using mm_test::Searcher;

// A file that does not exist yet gives an empty string, so the log can be polled before the
// program has created it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the program with `env` set, its log in `logFile`.
pid_t Launch(const std::string& logFile, const std::vector<std::pair<std::string, std::string>>& env,
             const std::vector<std::string>& args = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    // This runs in the child after the fork, so the variables reach the launched program without
    // changing the test's own environment. The final 1 replaces a value that is already set.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    // Mode "w" empties the log, so each launch starts with a fresh one. _exit skips the exit
    // handlers and stdio buffers copied from the test process, and 126 and 127 stand apart from
    // the codes 0, 1 and 2 that the tests expect.
    if (!std::freopen(logFile.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv{const_cast<char*>("dravo-matchmaker")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer. It returns only when it fails,
    // which leads to the 127 below.
    argv.push_back(nullptr);
    execv(DRAVO_BIN_DIR "/dravo-matchmaker", argv.data());
    _exit(127);
  }
  return pid;
}

// What `find` finds in the log (empty: nothing yet), waiting up to 10 s for it.
std::string WaitForLog(const std::string& logFile, const std::function<std::string(const std::string&)>& find) {
  for (int i = 0; i < 200; ++i) {
    if (std::string found = find(ReadFile(logFile)); !found.empty()) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

// The digits right after the first `prefix` in a text.
auto NumberAfter(std::string prefix) {
  return [prefix](const std::string& text) {
    const auto at = text.find(prefix);
    if (at == std::string::npos) return std::string();
    const auto from = at + prefix.size();
    auto end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    return text.substr(from, end - from);
  };
}

// The first line that holds `first` and after it `then`.
auto LineWith(std::string first, std::string then) {
  return [first, then](const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (auto at = line.find(first); at != std::string::npos && line.find(then, at + first.size()) != std::string::npos)
        return line;
    return std::string();
  };
}

// Waits up to 10 s for the process to end; its exit status, or -1 (after killing it).
int WaitExit(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    // With WNOHANG, waitpid returns 0 while the process still runs. Death by a signal gives -2, so
    // it cannot be mistaken for an exit code or for the -1 of a time-out.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  // Collects the killed process, which would otherwise stay behind as a zombie.
  waitpid(pid, &status, 0);
  return -1;
}

TEST(ProgramTest, RunsFromFileAndEnvironmentAndStopsCleanlyOnSigterm) {
  test_support::TempDir dir("dravo-mm");
  const std::string config = (dir / "matchmaker.json").string(), log = (dir / "mm.log").string();
  std::ofstream(config) << R"({"statsIntervalSeconds": 0.2, "graceSeconds": 30, "listen": "127.0.0.1:1"})";
  // The environment's address wins over the file's.
  pid_t pid = Launch(log, {{"DRAVO_MATCHMAKER_CONFIG", config}, {"DRAVO_MATCHMAKER_LISTEN", "127.0.0.1:0"},
                           {"DRAVO_MATCHMAKER_METRICS", "127.0.0.1:0"}});
  ASSERT_GT(pid, 0);
  int port = std::atoi(WaitForLog(log, NumberAfter("listening on UDP 127.0.0.1:")).c_str());
  int metricsPort = std::atoi(WaitForLog(log, NumberAfter("metrics on http://127.0.0.1:")).c_str());
  if (port == 0 || metricsPort == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the matchmaker did not say where it listens:\n" << ReadFile(log);
  }

  Searcher a(port), b(port);
  ASSERT_TRUE(a.WaitOpen() && b.WaitOpen());
  a.SendRequest(0);
  b.SendRequest(0);
  ASSERT_TRUE(a.WaitRoom() && b.WaitRoom());
  EXPECT_FALSE(WaitForLog(log, LineWith("stats: ", "pairs=1")).empty()) << ReadFile(log);

  httplib::Client http("127.0.0.1", metricsPort);
  auto metrics = http.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  EXPECT_NE(metrics->body.find("dravo_matchmaker_pairs_total 1\n"), std::string::npos) << metrics->body;
  EXPECT_NE(metrics->body.find("dravo_matchmaker_connections 2\n"), std::string::npos) << metrics->body;
  http.stop();

  kill(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid), 0);
  EXPECT_EQ(a.WaitClosed(), matchmaker::reasons::kStopping);
  EXPECT_EQ(b.WaitClosed(), matchmaker::reasons::kStopping);
  std::string text = ReadFile(log);
  EXPECT_NE(text.find("stopping on SIGTERM"), std::string::npos) << text;
  EXPECT_NE(text.find("info stopped"), std::string::npos) << text;
  // The periodic line says something new each time, or nothing: no idle line, no repeat.
  std::istringstream lines(text.substr(0, text.find("stopping on SIGTERM")));
  std::string previous;
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("stats: ");
    if (at == std::string::npos) continue;
    const std::string stats = line.substr(at);
    EXPECT_EQ(stats.find("connections=0 waiting=0 searches=0 pairs=0"), std::string::npos) << stats;
    EXPECT_NE(stats, previous) << "a quiet interval wrote its line again";
    previous = stats;
  }
}

// Two matchmakers on one port would split the searchers between them, and pairs would never meet.
TEST(ProgramTest, ASecondMatchmakerOnThePortRefusesToStart) {
  test_support::TempDir dir("dravo-mm");
  const std::string log = (dir / "first.log").string(), secondLog = (dir / "second.log").string();
  pid_t first = Launch(log, {{"DRAVO_MATCHMAKER_LISTEN", "127.0.0.1:0"}});
  ASSERT_GT(first, 0);
  std::string port = WaitForLog(log, NumberAfter("listening on UDP 127.0.0.1:"));
  if (port.empty()) {
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    FAIL() << ReadFile(log);
  }
  pid_t second = Launch(secondLog, {{"DRAVO_MATCHMAKER_LISTEN", "127.0.0.1:" + port}});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitExit(second), 1);
  std::string text = ReadFile(secondLog);
  EXPECT_NE(text.find("cannot listen on UDP 127.0.0.1:" + port), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  kill(first, SIGTERM);
  EXPECT_EQ(WaitExit(first), 0);
}

TEST(ProgramTest, BadSettingsEndWithAClearError) {
  test_support::TempDir dir("dravo-mm");
  const std::string config = (dir / "bad.json").string(), log = (dir / "mm.log").string();
  std::ofstream(config) << R"({"graceSeconds": "five"})";
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  // Unusable values and files end with exit code 1, an unknown option with 2. Each case also needs
  // its own text in the log, so a failure for some other reason does not pass.
  const Case cases[] = {
      {{{"DRAVO_MATCHMAKER_CONFIG", config}}, {}, 1, "\"graceSeconds\" must be a number"},
      {{}, {"--config", (dir / "missing.json").string()}, 1, "cannot read the configuration file"},
      {{}, {"--listen", "127.0.0.1"}, 1, "must be HOST:PORT"},
      {{}, {"--bogus", "1"}, 2, "bogus"},
  };
  for (const Case& c : cases) {
    pid_t pid = Launch(log, c.env, c.args);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), c.exit) << c.says;
    EXPECT_NE(ReadFile(log).find(c.says), std::string::npos) << ReadFile(log);
  }
}

}  // namespace
