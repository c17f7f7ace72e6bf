#pragma once
// A signal, not a verdict: whether a run's taps came at intervals no hand keeps. Many taps
// closer together than a person can repeat them, or taps at one near-constant rhythm through a
// whole run, mark the run for a look; nothing is refused for it.
#include "game/replay/ReplayFile.h"

namespace verifier {

struct InputTiming {
  int taps = 0;
  int fastIntervals = 0;     // between two taps, under kHumanFloorSeconds
  double intervalSpread = 0;  // the intervals' standard deviation over their mean
  bool inhuman = false;

  // Runs with fewer taps say too little to tell.
  static constexpr int kMinTaps = 20;
  // Well under the fastest repeated taps of a person's fingers.
  static constexpr double kHumanFloorSeconds = 0.06;
  // A share of fast intervals, and a spread, past which a run counts as inhuman.
  static constexpr double kFastShare = 0.2;
  static constexpr double kSteadySpread = 0.03;

  // Reads the touch-downs of `replay` against the frames' steps.
  static InputTiming Of(const ReplayFile& replay);
};

}  // namespace verifier
