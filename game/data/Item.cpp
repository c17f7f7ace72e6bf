/*
 * Carries out an item's purchase, upgrade, equipping and tier unlock, and computes its stats and
 * prices. Buy and Upgrade change the item first, save it, and then scan its category for
 * achievements, so the scans already count the change. No method here charges the wallet.
 */
#include <algorithm>
#include <climits>

#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;
using Item = SetupManager::Item;

namespace {

// A position outside the list reads as 0, which covers items configured with too few stats.
int Entry(const std::vector<int>& list, int n) {
  return n >= 0 && n < static_cast<int>(list.size()) ? list[n] : 0;
}

void Complete(int category, int position) { SetupManager::CompleteAchievement(category, position); }

void WeaponBought(const Item& item, const SetupManager::ItemCategory& cat) {
  Complete(2, 0);
  if (item.tier == 3) Complete(2, 6);
  if (item.tier == 2) Complete(2, 5);
  if (cat.CheckIfBoughtAllOfTier(3)) Complete(2, 9);
  if (cat.CheckIfBoughtAllOfTier(2)) Complete(2, 8);
  if (cat.CheckIfBoughtAllOfTier(1)) Complete(2, 7);
}

void CapeBought(const SetupManager::ItemCategory& cat) {
  // Tested from the hardest down, so one purchase completes at most one position: with 12 capes,
  // the tenth owned gives position 1 and the twelfth position 2.
  if (cat.CheckIfBoughtAll()) Complete(5, 2);
  else if (cat.GetBoughtItemsCount() >= 10) Complete(5, 1);
  else if (cat.GetBoughtItemsCount() >= 5) Complete(5, 0);
}

// Hats and bracelets share their table: achievement category = item category + 2.
void WornUpgraded(int level, const SetupManager::ItemCategory& cat, int achievementCategory) {
  Complete(achievementCategory, 0);
  // Exact matches suffice because Upgrade raises the level by one at a time, so no level is
  // skipped.
  if (level == 6) Complete(achievementCategory, 3);
  if (level == 5) Complete(achievementCategory, 2);
  if (level == 3) Complete(achievementCategory, 1);
  if (cat.CheckIfAllUpgradedTo(6)) Complete(achievementCategory, 5);
}

void WeaponUpgraded(int level, const SetupManager::ItemCategory& cat) {
  Complete(2, 1);
  if (level == 6) Complete(2, 4);
  if (level == 5) Complete(2, 3);
  if (level == 3) Complete(2, 2);
  if (cat.CheckIfAllUpgradedTo(6)) Complete(2, 12);
  if (cat.CheckIfAllUpgradedTo(5)) Complete(2, 11);
  if (cat.CheckIfAllUpgradedTo(3)) Complete(2, 10);
}

}  // namespace

SetupManager::ItemCategory* Item::Category() const { return SetupManager::GetCategory(categoryIndex); }

int Item::GetStat(int statId) const {
  if (baseStats.empty()) return 0;
  // In 64 bits and then limited: configured amounts are outside input too.
  const long long steps = static_cast<long long>(level) - 1;
  // Level 1 gives the base value and each further level adds one step: base 10, amount 3 and level
  // 4 give 10 + 3 * 3 = 19.
  const long long stat = static_cast<long long>(Entry(baseStats, statId)) + Entry(statUpgradeAmounts, statId) * steps;
  return static_cast<int>(std::clamp<long long>(stat, INT_MIN, INT_MAX));
}

void Item::Buy() {
  purchaseState = 1;
  ProtectedPrefs::SetInt(savekeys::ItemPurchaseState(categoryId, id), 1);
  const ItemCategory* cat = Category();
  if (!cat) return;
  switch (categoryIndex) {
    case Weapons: WeaponBought(*this, *cat); break;
    case Hats:
    case Bracelets:
      Complete(categoryIndex + 2, 0);
      if (cat->CheckIfBoughtAll()) Complete(categoryIndex + 2, 4);
      break;
    case Capes: CapeBought(*cat); break;
    case VictoryPoses:
      Complete(5, 3);
      if (cat->CheckIfBoughtAll()) Complete(5, 4);
      break;
    default: break;
  }
}

void Item::Upgrade() {
  // Does nothing, without telling the caller, for an item that is not owned or is at its limit; a
  // caller taking payment has to test this first.
  if (purchaseState != 1 || level >= maxLevel) return;
  level += 1;
  ProtectedPrefs::SetInt(savekeys::ItemLevel(categoryId, id), level);
  const ItemCategory* cat = Category();
  if (!cat) return;
  if (categoryIndex == Weapons) WeaponUpgraded(level, *cat);
  if (categoryIndex == Hats || categoryIndex == Bracelets) WornUpgraded(level, *cat, categoryIndex + 2);
}

void Item::Equip() {
  ItemCategory* cat = Category();
  if (!cat) return;
  cat->equippedItemId = id;
  cat->equippedItem = this;
  ProtectedPrefs::SetString(savekeys::Equipped(categoryId), id);
}

// Returns the first locked column above the item's tier, or 0 for none: a tier 1 item tries
// columns 1 and 2, a tier 2 item only 2, and a tier 3 item gets 0 at once.
int Item::GetLockedTier() const {
  const ItemCategory* cat = Category();
  if (!cat) return 0;
  // The item's tier, counted from 1, is the column of the next tier up.
  for (int t = tier; t <= 2; ++t) {
    if (cat->IsTierLocked(subCategory, t)) return t;
  }
  return 0;
}

void Item::UnlockTier() {
  ItemCategory* cat = Category();
  if (!cat) return;
  // With nothing locked this is 0, a column LoadTierLocks leaves open, so the write below does not
  // change the grid.
  const int t = GetLockedTier();
  if (subCategory >= 0 && subCategory < int(cat->categoryTierLocks.size()) &&
      t < int(cat->categoryTierLocks[subCategory].size())) {
    cat->categoryTierLocks[subCategory][t] = false;
  }
  ProtectedPrefs::SetBool(savekeys::CategoryTierLock(subCategory, t), false);
}

std::string Item::getSubCategory() const {
  static const char* const kNames[] = {"Fist Weapon", "Dagger", "Sword", "Axe", "Polearm"};
  if (categoryIndex == Weapons && subCategory >= 0 && subCategory <= 4) return kNames[subCategory];
  return categoryId;
}

int Item::GetSoulPrice() const {
  return categoryIndex == Weapons ? SetupManager::GetLinearWeaponTierSoulPrice(tier) : coinPrice;
}

int Item::GetUpgradeSoulPrice() const {
  // From level 4 on the soul price is 0; below that, a hat costs 50000, 100000 and 150000 at
  // levels 1 to 3.
  if (level > 3) return 0;
  if (categoryIndex == Weapons) return SetupManager::GetLinearWeaponUpgradeSoulPrice(tier, level);
  if (categoryIndex == Hats || categoryIndex == Bracelets) return level * 50000;
  return 0;
}

// The second term adds 5 for tier 2 and 15 for tier 3, so tier 3 at level 2 costs 3 * 2 + 15 = 21
// stones.
int Item::GetUpgradeStonePrice() const { return tier * level + 5 * tier * (tier - 1) / 2; }

// Subcategories 0 to 4 map to stone positions 5 to 9.
int Item::GetUpgradeStoneIndex() const { return 5 + subCategory; }
