#pragma once
// The hourly counters the console keeps and charts, by name.
#include <cstdint>

namespace gameserver {

inline constexpr std::int64_t kHourMs = 3'600'000;
inline constexpr const char* kSurvivalRunsCounter = "survival_runs";

}  // namespace gameserver
