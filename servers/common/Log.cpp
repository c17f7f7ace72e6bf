/*
 * Formats each event before taking the mutex, so threads block one another only while a line is
 * written and their lines never mix.
 */
#include "servers/common/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace servers {
namespace {
std::mutex logMutex;
std::atomic<bool> quietInfo{false};

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void SetLogQuiet(bool quiet) { quietInfo = quiet; }

void Log(LogLevel level, std::string_view text) {
  if (level == LogLevel::Info && quietInfo) return;
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  // The remainder is the fraction of the second: 1700000000123 ms since the epoch gives 123,
  // printed as ".123".
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  std::lock_guard lock(logMutex);
  // A string_view need not end in a null character, so its length goes in as the precision.
  std::fprintf(stderr, "%s.%03dZ %s %.*s\n", stamp, ms, LevelName(level), static_cast<int>(text.size()),
               text.data());
  std::fflush(stderr);
}

}  // namespace servers
