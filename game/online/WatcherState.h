#pragma once
// What of the watching player's game lives in memory only and a watched run would overwrite:
// the game data's player values, the wallet, the clock and the screen. Taken before the watched
// run starts and put back once it has gone, after the stores are back to the player's own.
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

class WatcherState {
 public:
  // The state as it stands now.
  static WatcherState Take();
  // Puts it back: the player values read again from the stores, then the memory-only ones as
  // they were; the clock goes on from where it stood by the real time the watch took.
  void PutBack(double secondsWatched, int framesWatched) const;

 private:
  // Calls `copy(mine, game)` for every memory-only value and the game data's place of it.
  template <class Copy, class State>
  static void EachValue(State& s, Copy copy);

  std::string playerName;
  int rating = 0, mastery = 0;
  std::optional<std::string> socialId;
  bool isBloodRed = true, isRangeMarkersOn = true, isColorBlindMode = false, isReducedFlash = false,
       isFullScreen = false;
  int backgroundId = 0;
  int tempHighScore = 0, dailyHighScore = 0, doubledSoulAmount = 0;
  std::optional<std::string> dailyRewardString, weeklyRewardString, dailyRewardId, weeklyRewardId;
  std::string duelIp;
  bool hadWallet = false;
  int souls = 0, jades = 0;
  engine::Time::Snapshot clock;
  int width = 0, height = 0;
};
