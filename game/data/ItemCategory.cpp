/*
 * Answers questions about a category from the current fields of its items and its lock grid,
 * changing nothing. Item uses the answers for achievements and tier unlocking.
 */
#include <algorithm>

#include "game/data/SetupManager.h"

using Category = SetupManager::ItemCategory;

int Category::GetBoughtItemsCount() const {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.purchaseState == 1; }));
}

bool Category::CheckIfBoughtAll() const {
  return std::all_of(items.begin(), items.end(), [](const Item& i) { return i.purchaseState != 0; });
}

bool Category::CheckIfBoughtAllOfTier(int t) const {
  // A tier without a list counts as fully bought, as does one whose list is empty.
  if (t < 1 || t > kTierLists) return true;
  const auto& list = tier[t - 1];
  return std::all_of(list.begin(), list.end(), [](const Item* i) { return i->purchaseState != 0; });
}

// Items not yet owned count too, and Upgrade refuses to raise them, so one unbought item can hold
// this back.
bool Category::CheckIfAllUpgradedTo(int amt) const {
  return std::all_of(items.begin(), items.end(), [amt](const Item& i) { return i.level >= amt; });
}

bool Category::IsTierLocked(int subCategoryRow, int tierColumn) const {
  // Positions outside the grid count as unlocked.
  if (subCategoryRow < 0 || subCategoryRow >= int(categoryTierLocks.size())) return false;
  const auto& row = categoryTierLocks[subCategoryRow];
  return tierColumn >= 0 && tierColumn < int(row.size()) && row[tierColumn];
}
