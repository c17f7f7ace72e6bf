#pragma once
// The four leaderboards, their periods and their reward bands.
//
// A period is a number: the daily survival board's day starts at 07:00 UTC, the weekly duel
// board's week on Sunday at 07:00 UTC; the overall boards have the single period 0.
#include <array>
#include <cstdint>
#include <string>

namespace gameserver {

enum class Board { DailySurvival = 0, WeeklyDuel = 1, OverallSurvival = 2, OverallDuel = 3 };

inline constexpr std::int64_t kDayMs = 86'400'000;
inline constexpr std::int64_t kWeekMs = 7 * kDayMs;
inline constexpr std::int64_t kResetHourMs = 7 * 3'600'000;
// 1970-01-04 was a Sunday.
inline constexpr std::int64_t kFirstSundayMs = 3 * kDayMs;

// The board's period at `nowMs`.
std::int64_t PeriodAt(Board board, std::int64_t nowMs);
// When `period` of a daily or weekly board began.
std::int64_t PeriodStartMs(Board board, std::int64_t period);
// True for the boards that close and pay rewards.
inline bool Resets(Board board) { return board == Board::DailySurvival || board == Board::WeeklyDuel; }

// The player's top percentage: ranking / totalCount × 100 + 0.5 in single precision,
// truncated, at most 100; the game shows the same number.
int TopPercentage(std::int64_t ranking, std::int64_t totalCount);
// Reward band 0..5 of a top percentage on a daily or weekly board, or -1 past the last band.
int RewardBand(Board board, int percentage);
inline constexpr int kBandCount = 6;

// The displayed rating of a mean and deviation: trunc((mu - 3 sigma) × 40 + 1000).
std::int64_t DisplayedRating(double mu, double sigma);

inline constexpr double kInitialMu = 25.0;
inline constexpr double kInitialSigma = 25.0 / 3.0;

}  // namespace gameserver
