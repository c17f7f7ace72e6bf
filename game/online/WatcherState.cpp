/*
 * Copies the watcher's memory-only values out of the game's statics, wallet, clock and screen, and
 * later writes them back. EachValue holds the one list of player values, and the lambda passed to
 * it sets the direction, so both ways cover the same fields.
 */
#include "game/online/WatcherState.h"

#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"

using SM = SetupManager;

// A new memory-only value needs a member and a line here. State is const when putting back.
template <class Copy, class State>
void WatcherState::EachValue(State& s, Copy copy) {
  copy(s.playerName, SM::playerName);
  copy(s.rating, SM::rating);  // it may be ahead of the saved one until the next SaveRating
  copy(s.mastery, SM::mastery);
  copy(s.socialId, SM::socialId);
  copy(s.isBloodRed, SM::isBloodRed);
  copy(s.isRangeMarkersOn, SM::isRangeMarkersOn);
  copy(s.isColorBlindMode, SM::isColorBlindMode);
  copy(s.isReducedFlash, SM::isReducedFlash);
  copy(s.isFullScreen, SM::isFullScreen);
  copy(s.backgroundId, SM::backgroundId);
  copy(s.tempHighScore, SM::tempHighScore);
  copy(s.dailyHighScore, SM::dailyHighScore);
  copy(s.doubledSoulAmount, SM::doubledSoulAmount);
  copy(s.dailyRewardString, SM::dailyRewardString);
  copy(s.weeklyRewardString, SM::weeklyRewardString);
  copy(s.dailyRewardId, SM::dailyRewardId);
  copy(s.weeklyRewardId, SM::weeklyRewardId);
  copy(s.duelIp, SM::duelIp);
}

WatcherState WatcherState::Take() {
  WatcherState s;
  EachValue(s, [](auto& mine, const auto& game) { mine = game; });
  if (const EconomyManager* wallet = EconomyManager::Existing()) {
    s.hadWallet = true;
    s.souls = wallet->souls;
    s.jades = wallet->jades;
  }
  s.clock = engine::Time::Capture();
  s.width = engine::Screen::width();
  s.height = engine::Screen::height();
  return s;
}

void WatcherState::PutBack(double secondsWatched, int framesWatched) const {
  // The stores are read first, because reading them afterwards could replace the memory-only
  // values with saved ones.
  SM::ReadSavedState();
  EachValue(*this, [](const auto& mine, auto& game) { game = mine; });
  SM::SetBackground(backgroundId);
  engine::Screen::SetFullScreen(isFullScreen);
  if (EconomyManager* wallet = EconomyManager::Existing()) {
    wallet->LoadData();
    // With no wallet at Take, the loaded amounts stand.
    if (hadWallet) {
      wallet->souls = souls;
      wallet->jades = jades;
    }
  }
  engine::Time::Snapshot later = clock;
  // A clock taken at 100 seconds reads 130 after a 30-second watch, so game time never runs
  // backwards.
  later.time += secondsWatched;
  later.unscaledTime += secondsWatched;
  later.frameCount += framesWatched;
  later.timeScale = 1;
  engine::Time::Restore(later);
  engine::Screen::SetSize(width, height);
}
