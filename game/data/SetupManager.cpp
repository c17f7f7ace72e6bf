#include "game/data/SetupManager.h"

#include "game/data/SavedRange.h"
#include "game/data/SaveKeys.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;

namespace {
// Set on the instance that did the load, so that a copy being removed does no start-up work.
const SetupManager* loader = nullptr;
}  // namespace

void SetupManager::Awake() {
  if (data) {
    engine::Destroy(&gameObject());
    return;
  }
  loader = this;
  gameObject().DontDestroyOnLoad();
  Setup();
}

void SetupManager::Start() {
  if (loader != this) return;
  SettleCompensation();
  if (onStartupDone) onStartupDone();
}

void SetupManager::SettleCompensation() {
  if (!tutorial1Played) {
    // A new player has nothing to be compensated for.
    ProtectedPrefs::SetBool(savekeys::kHasCompensated, true);
    return;
  }
  if (ProtectedPrefs::GetBool(savekeys::kHasCompensated, false)) return;
  if (ProtectedPrefs::WasLost(savekeys::kHasCompensated)) {
    // Damage, a dropped table or the wrong key must never pay it again: a flag that may have been
    // stored counts as stored.
    engine::Debug::LogWarning(
        "the one-time compensation is not paid: its saved flag cannot be read, so it counts as paid");
    ProtectedPrefs::SetBool(savekeys::kHasCompensated, true);
    return;
  }
  // Stored first: a crash while the popup is up must not pay the compensation twice.
  ProtectedPrefs::SetBool(savekeys::kHasCompensated, true);
  ShowReward(false, 999, 0);
}

void SetupManager::UpdateSocialId(const std::string& id) {
  socialId = id;
  prefs::ProtectedPrefs::SetString(savekeys::kSocialId, id);
}

void SetupManager::ToggleBlood() {
  isBloodRed = !isBloodRed;
  PlayerPrefs::SetInt(savekeys::kBloodRed, isBloodRed ? 1 : 0);
}

void SetupManager::ToggleRangeMarkers() {
  isRangeMarkersOn = !isRangeMarkersOn;
  PlayerPrefs::SetInt(savekeys::kRangeMarkers, isRangeMarkersOn ? 1 : 0);
}

void SetupManager::ToggleColorBlindMode() {
  isColorBlindMode = !isColorBlindMode;
  PlayerPrefs::SetInt(savekeys::kColorBlindMode, isColorBlindMode ? 1 : 0);
}

void SetupManager::ToggleReducedFlash() {
  isReducedFlash = !isReducedFlash;
  PlayerPrefs::SetInt(savekeys::kReducedFlash, isReducedFlash ? 1 : 0);
}

void SetupManager::ToggleFullScreen() {
  isFullScreen = !isFullScreen;
  PlayerPrefs::SetInt(savekeys::kFullScreen, isFullScreen ? 1 : 0);
  engine::Screen::SetFullScreen(isFullScreen);
}

void SetupManager::ChangeBackground() { SetBackground(backgroundId + 1 < kBackdropCount ? backgroundId + 1 : 0); }

void SetupManager::SetBackground(int id) {
  if (id < 0 || id >= kBackdropCount) return;
  backgroundId = id;
  bgColor = kBackdropColors[id];
}

bool SetupManager::CheckReviewRewardWin() {
  if (reviewState != 0) return false;
  reviewShowCount = savedrange::Add(savekeys::kReviewShowCount, reviewShowCount, 1, 0, kReviewEvery);
  const bool show = reviewShowCount >= kReviewEvery;
  if (show) reviewShowCount = 0;
  PlayerPrefs::SetInt(savekeys::kReviewShowCount, reviewShowCount);
  return show;
}

void SetupManager::PressedReviewButton() {
  // The state only moves forward: a press after the reward was given must not make it pending again.
  if (reviewState != 0) return;
  reviewState = 1;
  PlayerPrefs::SetInt(savekeys::kReviewState, 1);
}

void SetupManager::ResetState() {
  data.reset();
  languageData.Clear();
  items.clear();
  playerName.clear();
  rating = 1000;
  mastery = 0;
  socialId.reset();
  isBloodRed = isRangeMarkersOn = true;
  isColorBlindMode = isReducedFlash = isFullScreen = false;
  tutorial1Played = tutorial2Played = tutorial3Played = false;
  tutorial2ReplayState = tutorial3ReplayState = 0;
  backgroundId = 0;
  bgColor = engine::Color::black();
  reviewState = reviewShowCount = 0;
  duelWinCount = consecutiveDuelWins = consecutiveDuelLosses = 0;
  tempHighScore = dailyHighScore = 0;
  dailyRewardString.reset();
  weeklyRewardString.reset();
  dailyRewardId.reset();
  weeklyRewardId.reset();
  duelIp = kDefaultDuelIp;
  doubledSoulAmount = 0;
  loader = nullptr;
}
