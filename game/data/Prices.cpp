/*
 * Looks up fixed weapon prices in souls, with -1 marking a tier outside 1 to 4.
 */
#include "game/data/SetupManager.h"

int SetupManager::GetLinearWeaponTierSoulPrice(int tier) {
  switch (tier) {
    case 1: return 1000;
    case 2: return 50000;
    case 3: return 250000;
    case 4: return 1250000;
    default: return -1;
  }
}

int SetupManager::GetLinearWeaponUpgradeSoulPrice(int tier, int level) {
  static const int kPrices[4][3] = {
      {5000, 10000, 15000}, {25000, 50000, 75000}, {150000, 200000, 250000}, {1000000, 1250000, 1500000}};
  if (tier < 1 || tier > 4) return -1;
  // Levels other than 1 and 2 share the last column: tier 2 at level 5 costs 75000.
  const int column = level == 1 ? 0 : level == 2 ? 1 : 2;
  return kPrices[tier - 1][column];
}
