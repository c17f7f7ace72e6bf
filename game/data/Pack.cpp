#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;

void SetupManager::Pack::Gain(int amt) {
  amount += amt;
  ProtectedPrefs::SetInt(savekeys::PackAmount(id), amount);
}

bool SetupManager::Pack::Open() {
  if (amount <= 0) return false;
  amount -= 1;
  ProtectedPrefs::SetInt(savekeys::PackAmount(id), amount);
  return true;
}

void SetupManager::PackItem::Gain(int amt) {
  amount += amt;
  ProtectedPrefs::SetInt(savekeys::PackItemAmount(index), amount);
}

void SetupManager::PackItem::Use(int amt) {
  amount -= amt;
  ProtectedPrefs::SetInt(savekeys::PackItemAmount(index), amount);
}
