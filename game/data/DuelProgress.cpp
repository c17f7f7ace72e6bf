/*
 * Turns a duel result into counters and achievements: 1 is a win, -1 a loss, and any other value
 * ends both streaks. The streaks are saved after every result, the win total only after a win.
 */
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

constexpr int kDuelAchievements = 6;

void Complete(int position) { SetupManager::CompleteAchievement(kDuelAchievements, position); }

}  // namespace

void SetupManager::SaveRating() { prefs::ProtectedPrefs::SetInt(savekeys::kRating, rating); }

void SetupManager::DuelResult(int result) {
  if (result == 1) {
    Complete(0);
    duelWinCount += 1;
    // Tested from the highest total down, so one win asks for one position: the 27th asks for
    // position 3, which does nothing if already completed.
    if (duelWinCount >= 100) Complete(5);
    else if (duelWinCount >= 50) Complete(4);
    else if (duelWinCount >= 25) Complete(3);
    else if (duelWinCount >= 10) Complete(2);
    else if (duelWinCount >= 5) Complete(1);
    else if (consecutiveDuelLosses >= 3) Complete(6);
    consecutiveDuelWins += 1;
    if (consecutiveDuelWins >= 10) Complete(9);
    else if (consecutiveDuelWins >= 5) Complete(8);
    else if (consecutiveDuelWins >= 3) Complete(7);
    // Cleared only after the chain above has read the loss streak.
    consecutiveDuelLosses = 0;
    prefs::PlayerPrefs::SetInt(savekeys::kDuelWinCount, duelWinCount);
  } else if (result == -1) {
    consecutiveDuelWins = 0;
    consecutiveDuelLosses += 1;
  } else {
    consecutiveDuelWins = consecutiveDuelLosses = 0;
  }
  prefs::PlayerPrefs::SetInt(savekeys::kConsecutiveDuelWins, consecutiveDuelWins);
  prefs::PlayerPrefs::SetInt(savekeys::kConsecutiveDuelLosses, consecutiveDuelLosses);
}
