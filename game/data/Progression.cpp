#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Random.h"
#include "platform/prefs/ProtectedPrefs.h"

void SetupManager::UpdateMastery(int lastLevel) {
  const int m = mastery;
  const float reached = static_cast<float>(lastLevel - 1);
  int next = m;
  if (static_cast<float>(m) * 1.5f > reached) next = m - 1;
  else if (reached > 2.0f * static_cast<float>(m)) next = m + 1;
  // A run that ends before its first wave (the wave count starts at the mastery) would push the
  // level below zero, and a negative mastery takes points away from every kill.
  if (next < 0) next = 0;
  if (next == m) return;
  mastery = next;
  prefs::ProtectedPrefs::SetInt(savekeys::kMastery, mastery);
}

bool SetupManager::DidWinReward() {
  const int roll = engine::Random::Range(0, 100);
  const ItemCategory* bracelets = GetCategory(Bracelets);
  const int luck = bracelets && bracelets->equippedItem ? bracelets->equippedItem->GetStat(0) : 0;
  return roll <= luck + 5;
}
