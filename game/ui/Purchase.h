#pragma once
// The changes of one purchase, upgrade, unlock or pack opening, each made as one saved whole:
// the price paid and what it buys reach the saved state together or not at all, so a crash or a
// kill at any instant never leaves currency taken without the goods, goods given without the
// price, or a pack gone without its contents. Each pays first and grants only on success; on
// failure nothing changes.
#include "game/data/PackContents.h"
#include "game/data/SetupManager.h"

class Purchase {
 public:
  using Item = SetupManager::Item;

  // Pays `price` souls (or jades), then buys and equips `item`.
  static bool ItemWithSouls(Item& item, int price);
  static bool ItemWithJades(Item& item, int price);
  // One level up for the item's soul upgrade price (levels up to 3).
  static bool UpgradeWithSouls(Item& item);
  // One level up for the item's stone price, paid from its upgrade stone.
  static bool UpgradeWithStones(Item& item);
  // Spends one tier stone to unlock the item's next locked tier.
  static bool TierWithStone(Item& item);
  // Pays the pack's price in jades and adds one pack.
  static bool Pack(SetupManager::Pack& pack);
  // Takes one pack and grants its contents into `got`; false (nothing changes) when none is held.
  static bool OpenPack(SetupManager::Pack& pack, PackContents& got);
};
