/*
 * Draws a pack's contents and pays them out in one pass: stones, then jades, then perhaps one
 * cosmetic item the player lacks. Grant neither checks nor reduces the number of packs held;
 * Pack::Open does that beforehand.
 */
#include "game/data/PackContents.h"

#include <numeric>

#include "game/data/EconomyManager.h"
#include "platform/engine/Random.h"

namespace {

using Item = SetupManager::Item;

// Removes random entries from [first, end) until `keep` remain; each survivor gets `stack`.
void DrawStones(std::vector<int>& counts, int first, int end, int keep, int stack) {
  std::vector<int> positions;
  for (int p = first; p < end; ++p) positions.push_back(p);
  // Keeping 1 of positions 0 to 2 takes two removals. A keep at or above the range's size removes
  // none, and 0 or less empties the list.
  for (int removals = (end - first) - keep; removals > 0 && !positions.empty(); --removals) {
    positions.erase(positions.begin() + engine::Random::Range(0, static_cast<int>(positions.size())));
  }
  for (int p : positions) {
    // A configuration with fewer stones can leave a drawn position without a slot; that draw
    // yields nothing.
    if (p < static_cast<int>(counts.size())) counts[p] = stack;
  }
}

int DrawJades(const SetupManager::Pack& pack) {
  // lowMinJade is the border between the draws: the lower bound of the high one and the upper
  // bound of the usual one.
  if (engine::Random::value() < pack.highJadeChance) return engine::Random::Range(pack.lowMinJade, pack.highMaxJade);
  return engine::Random::Range(1, pack.lowMinJade);
}

bool Passes(const Item& item, const SetupManager::Pack& pack) {
  if (item.categoryIndex == SetupManager::Capes) return item.length <= pack.capeLength;
  if (item.categoryIndex == SetupManager::Skins) return !item.isSpecial || pack.specialSkin;
  return true;
}

// Unowned first-tier capes, skins and victory poses the pack may hold, in category order.
std::vector<Item*> Candidates(const SetupManager::Pack& pack) {
  std::vector<Item*> out;
  for (int c : {SetupManager::Capes, SetupManager::Skins, SetupManager::VictoryPoses}) {
    const SetupManager::ItemCategory* cat = SetupManager::GetCategory(c);
    if (!cat) continue;
    for (Item* item : cat->tier[0]) {
      // Owned items are left out, so a pack does not give a duplicate.
      if (item->purchaseState != 1 && Passes(*item, pack)) out.push_back(item);
    }
  }
  return out;
}

}  // namespace

PackContents PackContents::Grant(const SetupManager::Pack& pack) {
  PackContents got;
  const int kinds = SetupManager::data ? static_cast<int>(SetupManager::data->packItems.size()) : 0;
  got.stones.assign(kinds, 0);
  DrawStones(got.stones, 0, 3, pack.buffStoneAmount, pack.buffStoneStackAmount);
  DrawStones(got.stones, 3, kinds, pack.upgradeStoneAmount, pack.upgradeStoneStackAmount);
  for (int p = 0; p < kinds; ++p) {
    // The pointer needs no test, as p stays below the size of packItems.
    if (got.stones[p] > 0) SetupManager::GetPackItem(p)->Gain(got.stones[p]);
  }
  got.jades = DrawJades(pack);
  EconomyManager::GetInstance().GainJade(got.jades);
  // With a chance of 0.3, a draw of 0.31 ends here without an item and 0.3 goes on.
  if (engine::Random::value() > pack.itemDropChance) return got;
  const std::vector<Item*> candidates = Candidates(pack);
  if (candidates.empty()) return got;
  got.item = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
  // Takes no payment, but saves ownership and can complete the same achievements as any other
  // purchase.
  got.item->Buy();
  return got;
}
