/*
 * Changes the held numbers of packs and stones and saves each change at once, under a key made
 * from the position LoadHeld stored in the entry.
 */
#include "game/data/SavedRange.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;

void SetupManager::Pack::Gain(int amt) {
  const std::string key = savekeys::PackAmount(id);
  amount = savedrange::Add(key, amount, amt, 0, kMaxHeld);
  ProtectedPrefs::SetInt(key, amount);
}

bool SetupManager::Pack::Open() {
  // With no pack held, nothing is changed or saved, and the caller must not grant contents.
  if (amount <= 0) return false;
  amount -= 1;
  ProtectedPrefs::SetInt(savekeys::PackAmount(id), amount);
  return true;
}

void SetupManager::PackItem::Gain(int amt) {
  const std::string key = savekeys::PackItemAmount(index);
  amount = savedrange::Add(key, amount, amt, 0, kMaxHeld);
  ProtectedPrefs::SetInt(key, amount);
}

void SetupManager::PackItem::Use(int amt) {
  const std::string key = savekeys::PackItemAmount(index);
  // Widened before the minus sign, because negating the lowest int would overflow.
  amount = savedrange::Add(key, amount, -static_cast<long long>(amt), 0, kMaxHeld);
  ProtectedPrefs::SetInt(key, amount);
}
