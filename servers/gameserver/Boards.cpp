/*
 * Plain arithmetic without state: a time becomes a period number and back, a ranking becomes a
 * percentage and then a band, and a mean and deviation become one whole number.
 */
#include "servers/gameserver/Boards.h"

#include <cmath>

namespace gameserver {
namespace {
// C++ division truncates toward zero, which would put the day before the first reset into period 0
// as well. One millisecond before it, -1 / 86400000 gives 0 and the correction makes that -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

std::int64_t PeriodAt(Board board, std::int64_t nowMs) {
  switch (board) {
    case Board::DailySurvival: return FloorDiv(nowMs - kResetHourMs, kDayMs);
    case Board::WeeklyDuel: return FloorDiv(nowMs - kFirstSundayMs - kResetHourMs, kWeekMs);
    default: return 0;
  }
}

std::int64_t PeriodStartMs(Board board, std::int64_t period) {
  if (board == Board::DailySurvival) return period * kDayMs + kResetHourMs;
  if (board == Board::WeeklyDuel) return period * kWeekMs + kFirstSundayMs + kResetHourMs;
  return 0;
}

int TopPercentage(std::int64_t ranking, std::int64_t totalCount) {
  if (totalCount <= 0) return 100;
  // volatile forces the value to be stored as a float before it is truncated, so no wider
  // intermediate can change the result. Ranking 2 of 3 gives 67.17 and thus 67.
  volatile float p = static_cast<float>(ranking) / static_cast<float>(totalCount) * 100.0f + 0.5f;
  int truncated = static_cast<int>(p);
  return truncated > 100 ? 100 : truncated;
}

int RewardBand(Board board, int percentage) {
  static constexpr std::array<int, kBandCount> daily{1, 5, 10, 20, 50, 80};
  static constexpr std::array<int, kBandCount> weekly{1, 5, 15, 30, 50, 80};
  const auto& limits = board == Board::WeeklyDuel ? weekly : daily;
  // Limits ascend and are inclusive, so the first match is the best band: 11 percent is band 3 on
  // the daily board but band 2 on the weekly one.
  for (int band = 0; band < kBandCount; ++band)
    if (percentage <= limits[band]) return band;
  return -1;
}

std::int64_t DisplayedRating(double mu, double sigma) {
  return static_cast<std::int64_t>(std::trunc((mu - 3.0 * sigma) * 40.0 + 1000.0));
}

}  // namespace gameserver
