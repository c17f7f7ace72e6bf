/*
 * Keeps log lines in one process-wide list and echoes them to stderr. The logging calls differ
 * only in the level they pass to Write, which stores and prints under one lock, so both orders
 * agree. Detail lines are stored even when not echoed, so Contains still finds them.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

// Lines may be written from a network or worker thread, so the list is guarded.
std::mutex& LogMutex() {
  // Built on first use, so other files' static initialisers can already log.
  static std::mutex m;
  return m;
}
std::vector<LogLine>& Store() {
  static std::vector<LogLine> lines;
  return lines;
}
bool g_echo = true;
// Unset, empty and "0" mean off; other values, even "false", mean on.
bool g_verbose = [] {
  const char* v = std::getenv("DRAVO_VERBOSE");
  return v && *v && std::string_view(v) != "0";
}();
// At 20000 lines the next write drops the oldest 10000 and leaves 10001, so the costly front erase
// stays rare.
constexpr size_t kMaxKeptLines = 20000;

void Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(LogMutex());
  auto& lines = Store();
  // A runaway logger must not eat the memory of a long session: keep the newest lines.
  if (lines.size() >= kMaxKeptLines) lines.erase(lines.begin(), lines.begin() + kMaxKeptLines / 2);
  lines.push_back({level, std::string(text)});
  if (g_echo && (level != LogLevel::Detail || g_verbose)) {
    // The precision bounds the read, as a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", Debug::LevelName(level), static_cast<int>(text.size()),
                 text.data());
  }
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Message, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
void Debug::LogDetail(std::string_view text) { Write(LogLevel::Detail, text); }

const std::vector<LogLine>& Debug::Lines() { return Store(); }

void Debug::ClearLog() {
  std::lock_guard lock(LogMutex());
  Store().clear();
}

bool Debug::Contains(std::string_view fragment) {
  std::lock_guard lock(LogMutex());
  for (const auto& line : Store()) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Debug::SetEcho(bool echo) { g_echo = echo; }
void Debug::SetVerbose(bool verbose) { g_verbose = verbose; }

const char* Debug::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Detail: return "detail";
  }
  return "message";
}

}  // namespace engine
