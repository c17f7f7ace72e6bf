/*
 * Pairs each payment with its goods inside one SaveBatch, created before the first change and
 * alive until the function returns. Payment or stock is tested first, and a false result leaves
 * before anything is granted.
 */
#include "game/ui/Purchase.h"

#include "game/data/EconomyManager.h"
#include "platform/prefs/SaveBatch.h"

namespace {

constexpr int kTierStone = 9;

void Grant(SetupManager::Item& item) {
  item.Buy();
  item.Equip();
}

}  // namespace

bool Purchase::ItemWithSouls(Item& item, int price) {
  prefs::SaveBatch batch;
  // A negative price is turned away before the wallet is asked.
  if (price < 0 || !EconomyManager::GetInstance().TryBuyWithSoul(price)) return false;
  Grant(item);
  return true;
}

bool Purchase::ItemWithJades(Item& item, int price) {
  prefs::SaveBatch batch;
  if (price < 0 || !EconomyManager::GetInstance().TryBuyWithJade(price)) return false;
  Grant(item);
  return true;
}

bool Purchase::UpgradeWithSouls(Item& item) {
  // Level 3 is the last that passes, and only if maxLevel is higher.
  if (item.purchaseState != 1 || item.level >= item.maxLevel || item.level > 3) return false;
  const int price = item.GetUpgradeSoulPrice();
  prefs::SaveBatch batch;
  if (price < 0 || !EconomyManager::GetInstance().TryBuyWithSoul(price)) return false;
  item.Upgrade();
  item.Equip();
  return true;
}

bool Purchase::UpgradeWithStones(Item& item) {
  SetupManager::PackItem* stone = SetupManager::GetPackItem(item.GetUpgradeStoneIndex());
  const int price = item.GetUpgradeStonePrice();
  // Everything is checked up front, since the result of Use is not tested: with 4 stones and a
  // price of 5 nothing is touched.
  if (!stone || item.purchaseState != 1 || item.level >= item.maxLevel || stone->amount < price) return false;
  prefs::SaveBatch batch;
  stone->Use(price);
  item.Upgrade();
  item.Equip();
  return true;
}

bool Purchase::TierWithStone(Item& item) {
  SetupManager::PackItem* stone = SetupManager::GetPackItem(kTierStone);
  if (!stone || stone->amount < 1) return false;
  prefs::SaveBatch batch;
  stone->Use(1);
  item.UnlockTier();
  return true;
}

bool Purchase::Pack(SetupManager::Pack& pack) {
  prefs::SaveBatch batch;
  if (pack.price < 0 || !EconomyManager::GetInstance().TryBuyWithJade(pack.price)) return false;
  pack.Gain(1);
  return true;
}

bool Purchase::OpenPack(SetupManager::Pack& pack, PackContents& got) {
  prefs::SaveBatch batch;
  if (!pack.Open()) return false;
  // Granted only once Open has taken the pack, and within the same batch; `got` is left alone on
  // failure.
  got = PackContents::Grant(pack);
  return true;
}
