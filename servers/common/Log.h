#pragma once
// One line per event on standard error: UTC time, level, text. Safe from any thread. Callers
// never pass secrets (tokens, device secrets, passwords): nothing here could tell them apart.
#include <string_view>

namespace servers {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, std::string_view text);
inline void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { Log(LogLevel::Error, text); }

// Quiets Info lines (tests and benches start many servers).
void SetLogQuiet(bool quiet);

}  // namespace servers
