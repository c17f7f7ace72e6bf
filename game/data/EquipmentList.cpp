#include "game/data/SetupManager.h"

namespace {

// The id of a worn item with a wield slot, else empty (the item is not drawn on the figure).
std::string Worn(int category) {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(category);
  const SetupManager::Item* item = cat ? cat->equippedItem : nullptr;
  return item && !item->wieldSlots.empty() ? item->id : std::string();
}

std::string EquippedId(int category) {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(category);
  return cat ? cat->equippedItemId : std::string();
}

}  // namespace

std::string SetupManager::GetItemsJsonString() {
  const ItemCategory* weapons = GetCategory(Weapons);
  const int level = weapons && weapons->equippedItem ? weapons->equippedItem->level : 1;
  return std::to_string(level) + ";" + Worn(Weapons) + ";" + Worn(Hats) + ";" + Worn(Bracelets) + ";" +
         EquippedId(Capes) + ";" + EquippedId(Skins);
}
