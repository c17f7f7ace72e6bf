/*
 * Turns a replay's touch-downs into times and judges how fast and how evenly they follow one
 * another. One forward walk goes over events and steps together, so it relies on the events being
 * in frame order. A second walk over the gaps gathers their sum and squares, from which the spread
 * comes. Below kMinTaps just the tap count is filled in.
 */
#include "app/verifier/InputTiming.h"

#include <cmath>
#include <vector>

namespace verifier {

InputTiming InputTiming::Of(const ReplayFile& replay) {
  // The time at the start of each frame that has a touch-down, from the steps before it.
  std::vector<double> downs;
  double now = 0;
  long frame = 1;
  std::size_t step = 0;
  long leftInStep = replay.steps.empty() ? 0 : replay.steps[0].count;
  for (const ReplayFile::Event& e : replay.events) {
    if (e.kind != ReplayFile::Event::Kind::TouchDown) continue;
    // Frames count from 1: with a step of 10 frames at 0.02 s, a tap on frame 6 has 5 frames
    // before it and lands at 0.1 s.
    while (frame < e.frame && step < replay.steps.size()) {
      const long n = std::min(leftInStep, e.frame - frame);
      now += static_cast<double>(n) * replay.steps[step].dt;
      frame += n;
      leftInStep -= n;
      if (leftInStep == 0 && ++step < replay.steps.size()) leftInStep = replay.steps[step].count;
    }
    downs.push_back(now);
  }
  InputTiming t;
  t.taps = static_cast<int>(downs.size());
  if (t.taps < kMinTaps) return t;
  double sum = 0, squares = 0;
  for (std::size_t i = 1; i < downs.size(); ++i) {
    const double gap = downs[i] - downs[i - 1];
    if (gap < kHumanFloorSeconds) ++t.fastIntervals;
    sum += gap;
    squares += gap * gap;
  }
  const double n = static_cast<double>(downs.size() - 1);
  const double mean = sum / n;
  // Rounding can push the variance of equal gaps just below zero, which sqrt would turn into NaN.
  // A mean of 0, all taps in one frame, gives spread 0.
  t.intervalSpread = mean > 0 ? std::sqrt(std::max(0.0, squares / n - mean * mean)) / mean : 0;
  // With 21 taps there are 20 gaps: 5 fast ones pass the share, 4 do not.
  t.inhuman = t.fastIntervals > kFastShare * n || t.intervalSpread < kSteadySpread;
  return t;
}

}  // namespace verifier
