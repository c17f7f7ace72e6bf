#pragma once
// The names of the hourly counters the console charts, shared by the routes that count them.
#include <cstdint>

namespace gameserver {

inline constexpr std::int64_t kHourMs = 3'600'000;
inline constexpr const char* kSurvivalRunsCounter = "survival_runs";

}  // namespace gameserver
