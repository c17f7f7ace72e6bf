#pragma once
// The engine's log: message, warning and error lines, and detail lines (what only someone
// looking into a run needs: routine events of services, chatter of device drivers). Every line
// is kept in memory (tests and the headless dump read them) and echoed to stderr unless echoing
// is switched off; detail lines only when the environment sets DRAVO_VERBOSE (or SetVerbose).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Message, Warning, Error, Detail };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void LogDetail(std::string_view text);

  // Every line written since the last ClearLog, oldest first. Main thread only.
  static const std::vector<LogLine>& Lines();
  static void ClearLog();
  // True when some kept line contains `fragment` (tests use this).
  static bool Contains(std::string_view fragment);
  // Whether lines are also written to stderr (on by default).
  static void SetEcho(bool echo);
  // Whether detail lines are echoed too (default: DRAVO_VERBOSE set and not "0").
  static void SetVerbose(bool verbose);
  static const char* LevelName(LogLevel level);
};

}  // namespace engine
