#include "game/online/WatcherState.h"

#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"

using SM = SetupManager;

WatcherState WatcherState::Take() {
  WatcherState s;
  s.playerName = SM::playerName;
  s.rating = SM::rating;
  s.mastery = SM::mastery;
  s.socialId = SM::socialId;
  s.isBloodRed = SM::isBloodRed;
  s.isRangeMarkersOn = SM::isRangeMarkersOn;
  s.isColorBlindMode = SM::isColorBlindMode;
  s.isReducedFlash = SM::isReducedFlash;
  s.isFullScreen = SM::isFullScreen;
  s.backgroundId = SM::backgroundId;
  s.tempHighScore = SM::tempHighScore;
  s.dailyHighScore = SM::dailyHighScore;
  s.doubledSoulAmount = SM::doubledSoulAmount;
  s.dailyRewardString = SM::dailyRewardString;
  s.weeklyRewardString = SM::weeklyRewardString;
  s.dailyRewardId = SM::dailyRewardId;
  s.weeklyRewardId = SM::weeklyRewardId;
  s.duelIp = SM::duelIp;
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
  SM::ReadSavedState();
  SM::playerName = playerName;
  SM::rating = rating;  // it may be ahead of the saved one until the next SaveRating
  SM::mastery = mastery;
  SM::socialId = socialId;
  SM::isBloodRed = isBloodRed;
  SM::isRangeMarkersOn = isRangeMarkersOn;
  SM::isColorBlindMode = isColorBlindMode;
  SM::isReducedFlash = isReducedFlash;
  SM::isFullScreen = isFullScreen;
  engine::Screen::SetFullScreen(isFullScreen);
  SM::SetBackground(backgroundId);
  SM::tempHighScore = tempHighScore;
  SM::dailyHighScore = dailyHighScore;
  SM::doubledSoulAmount = doubledSoulAmount;
  SM::dailyRewardString = dailyRewardString;
  SM::weeklyRewardString = weeklyRewardString;
  SM::dailyRewardId = dailyRewardId;
  SM::weeklyRewardId = weeklyRewardId;
  SM::duelIp = duelIp;
  if (EconomyManager* wallet = EconomyManager::Existing()) {
    wallet->LoadData();
    if (hadWallet) {
      wallet->souls = souls;
      wallet->jades = jades;
    }
  }
  engine::Time::Snapshot later = clock;
  later.time += secondsWatched;
  later.unscaledTime += secondsWatched;
  later.frameCount += framesWatched;
  later.timeScale = 1;
  engine::Time::Restore(later);
  engine::Screen::SetSize(width, height);
}
