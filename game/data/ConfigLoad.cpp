// The configuration document and the indexes derived from it and the saved state.
#include <algorithm>
#include <unordered_set>

#include "game/data/SavedRange.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;

namespace {

using Category = SetupManager::ItemCategory;
using Item = SetupManager::Item;

void Fault(const std::string& text) { engine::Debug::LogWarning("Data/Config: " + text); }

std::string Where(int c, size_t i) {
  return "itemCategories[" + std::to_string(c) + "].items[" + std::to_string(i) + "]";
}

// Positions carry meaning throughout the game, so a list shorter than the game addresses is
// reported once here; lookups by position then find nothing instead of reading past the end.
void CheckCount(const char* list, size_t have, size_t need, const char* what) {
  // Only reports: nothing is padded or rejected. With 3 packs, the line for 4 is logged, loading
  // goes on, and GetPack(3) later answers nullptr. A list longer than needed passes silently.
  if (have >= need) return;
  Fault(std::string(list) + " has " + std::to_string(have) + " entries, the game needs " + std::to_string(need) +
        " (" + what + "); the missing ones are left out");
}

void CheckShape(const SetupManager::ConfigRoot& root) {
  CheckCount("itemCategories", root.itemCategories.size(), 6,
             "weapons, hats, bracelets, capes, skins, victory poses");
  CheckCount("packs", root.packs.size(), 4, "the four pack kinds rewards give");
  CheckCount("packItems", root.packItems.size(), 10, "stone positions 0 to 9");
  CheckCount("achievementCategories", root.achievementCategories.size(), 7,
             "score, souls, weapons, hats, bracelets, collector, duels");
}

// Leaves out items whose id is already taken or holds ";" and brings tiers into 1 to 7, before
// any index takes pointers into the list.
void CleanItems(Category& cat, int c, std::unordered_set<std::string>& ids) {
  // Survivors are moved into a second list in document order, so leaving an entry out shifts the
  // later ones down. The index in each log line is still the position in the document, because
  // cat.items itself keeps its length until the end.
  std::vector<Item> kept;
  kept.reserve(cat.items.size());
  for (size_t i = 0; i < cat.items.size(); ++i) {
    Item& item = cat.items[i];
    // Tested before the id is recorded in the set, so a refused id never counts as taken.
    if (item.id.find(';') != std::string::npos) {
      // The equipment list that other players dress figures from separates its fields with ";".
      Fault("item id \"" + item.id + "\" at " + Where(c, i) + " contains \";\", which separates the fields of the " +
            "equipment list; this entry is left out");
      continue;
    }
    // The set spans all categories, not just this one, because SetupManager::items is keyed by id
    // alone. The first entry in document order keeps the id, even when the repeat sits in another
    // category.
    if (!ids.insert(item.id).second) {
      Fault("item id \"" + item.id + "\" at " + Where(c, i) + " repeats an earlier item's id; this entry is left out");
      continue;
    }
    // LoadCategory uses tier - 1 as an index into the tier lists, so a value outside the range
    // would write past them. Tier 0 becomes 1 and tier 9 becomes 7.
    if (item.tier < 1 || item.tier > SetupManager::kTierLists) {
      const int fixed = std::clamp(item.tier, 1, SetupManager::kTierLists);
      Fault("item \"" + item.id + "\" at " + Where(c, i) + " has tier " + std::to_string(item.tier) +
            ", outside 1 to 7; it is treated as tier " + std::to_string(fixed));
      item.tier = fixed;
    }
    // The item stays and its short lists are not filled up here, so code reading a stat by
    // position has to check the length itself.
    if (item.baseStats.size() < cat.stats.size() || item.statUpgradeAmounts.size() < cat.stats.size()) {
      Fault("item \"" + item.id + "\" at " + Where(c, i) + " has fewer baseStats or statUpgradeAmounts than its " +
            "category's " + std::to_string(cat.stats.size()) + " stats; the missing ones read as 0");
    }
    kept.push_back(std::move(item));
  }
  cat.items = std::move(kept);
}

// The grid is allocated and read from the saved state cell by cell, so its size is bounded.
int GridSize(int value, int most, const Category& cat, const char* key) {
  // A negative size becomes 0, which gives an empty grid. Without this a negative value would turn
  // into a huge count in assign.
  const int kept = std::clamp(value, 0, most);
  if (kept != value) {
    Fault("item category \"" + cat.id + "\" has " + key + " " + std::to_string(value) + ", outside 0 to " +
          std::to_string(most) + "; it is treated as " + std::to_string(kept));
  }
  return kept;
}

void LoadTierLocks(Category& cat) {
  const int rows = GridSize(cat.numberOfSubCategories, SetupManager::kMaxSubCategories, cat, "numberOfSubCategories");
  const int columns = GridSize(cat.numberOfTiers, SetupManager::kTierLists, cat, "numberOfTiers");
  // Starts every cell as false. The loop below begins at column 1, so column 0 keeps false
  // whatever has been saved. A grid of 2 rows and 3 columns reads four cells: (0,1), (0,2), (1,1)
  // and (1,2).
  cat.categoryTierLocks.assign(rows, std::vector<bool>(columns, false));
  for (int s = 0; s < rows; ++s) {
    for (int t = 1; t < columns; ++t) {
      // A cell with nothing saved counts as locked.
      cat.categoryTierLocks[s][t] = ProtectedPrefs::GetBool(savekeys::CategoryTierLock(s, t), true);
    }
  }
}

void LoadEquipped(Category& cat) {
  // The pointer and equippedItemId are set together on every path: both name the same item, or the
  // category is empty and they are null and empty.
  cat.equippedItem = nullptr;
  if (cat.items.empty()) {
    cat.equippedItemId.clear();
    return;
  }
  const std::string& first = cat.items.front().id;
  cat.equippedItemId = ProtectedPrefs::GetString(savekeys::Equipped(cat.id), first);
  for (Item& item : cat.items) {
    if (item.id == cat.equippedItemId) {
      cat.equippedItem = &item;
      return;
    }
  }
  // Kept in the store: the saved choice comes back if a later configuration has the item again.
  Fault("the saved equipped item \"" + cat.equippedItemId + "\" of category \"" + cat.id +
        "\" is not in it; its first item \"" + first + "\" is equipped instead");
  cat.equippedItemId = first;
  cat.equippedItem = &cat.items.front();
}

// Cleaning has to come first: the tier lists, both id maps and equippedItem hold pointers into
// cat.items, so once they are filled that vector must not grow, shrink or be reordered.
void LoadCategory(Category& cat, int c, std::unordered_set<std::string>& ids) {
  CleanItems(cat, c, ids);
  if (cat.items.empty()) Fault("item category \"" + cat.id + "\" (itemCategories[" + std::to_string(c) + "]) has no items");
  cat.itemsByName.clear();
  for (auto& list : cat.tier) list.clear();
  for (size_t i = 0; i < cat.items.size(); ++i) {
    Item& item = cat.items[i];
    item.categoryId = cat.id;
    item.categoryIndex = c;
    item.maxLevel = cat.maxLevel;
    // The first item left after cleaning gets state 1 without asking the store. It is also the one
    // LoadEquipped falls back on.
    item.purchaseState = i == 0 ? 1 : ProtectedPrefs::GetInt(savekeys::ItemPurchaseState(cat.id, item.id), 0);
    // The inner max keeps the upper limit from dropping below the lower one: a maxLevel of 0 gives
    // the range 1 to 1.
    item.level = savedrange::ProtectedInt(savekeys::ItemLevel(cat.id, item.id), 1, 1, std::max(1, cat.maxLevel));
    cat.tier[item.tier - 1].push_back(&item);
    SetupManager::items[item.id] = &item;
    cat.itemsByName[item.id] = &item;
  }
  LoadTierLocks(cat);
  LoadEquipped(cat);
}

// Achievements, packs and pack items are saved under their position, not an id. Reordering these
// lists in the configuration, or inserting in the middle, would attach saved progress and amounts
// to different entries; new ones belong at the end.
void LoadHeld(SetupManager::ConfigRoot& root) {
  for (size_t c = 0; c < root.achievementCategories.size(); ++c) {
    auto& list = root.achievementCategories[c].achievements;
    if (list.empty()) {
      Fault("achievement category \"" + root.achievementCategories[c].id + "\" (achievementCategories[" +
            std::to_string(c) + "]) has no achievements; nothing of it can be completed");
    }
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].index = static_cast<int>(i);
      list[i].categoryIndex = static_cast<int>(c);
      list[i].achieved = ProtectedPrefs::GetBool(savekeys::AchievementCompleted(int(c), int(i)), false);
    }
  }
  for (size_t p = 0; p < root.packs.size(); ++p) {
    root.packs[p].id = static_cast<int>(p);
    root.packs[p].amount = savedrange::ProtectedInt(savekeys::PackAmount(int(p)), 0, 0, SetupManager::kMaxHeld);
  }
  for (size_t p = 0; p < root.packItems.size(); ++p) {
    root.packItems[p].index = static_cast<int>(p);
    root.packItems[p].amount = savedrange::ProtectedInt(savekeys::PackItemAmount(int(p)), 0, 0, SetupManager::kMaxHeld);
  }
}

}  // namespace

bool SetupManager::LoadConfiguration(std::string_view configText) {
  // These pointers lead into the old document, which is replaced on success and on failure alike,
  // so they are dropped before either can happen.
  items.clear();
  // Parsed into a local, so a half-read document never reaches data.
  ConfigRoot root;
  std::string error;
  json::Warnings warnings;
  if (!json::ReadRecord(configText, root, &error, &warnings)) {
    engine::Debug::LogError("Data/Config is not a readable configuration (" + error +
                            "); the game runs without items, packs or achievements");
    // An empty document, not an absent one: the position lookups pass their data check, then fail
    // the range check and answer nullptr.
    data.emplace();
    return false;
  }
  for (const auto& w : warnings) Fault(w + "; the entry keeps its default");
  // Moved into its final place before any index is built, so the pointers taken below refer to
  // elements data owns.
  data = std::move(root);
  CheckShape(*data);
  std::unordered_set<std::string> ids;
  for (size_t c = 0; c < data->itemCategories.size(); ++c) LoadCategory(data->itemCategories[c], int(c), ids);
  LoadHeld(*data);
  // Faults logged along the way do not count as failure; only an unreadable document gives false.
  return true;
}

// Refreshes what comes from the store without touching the item vectors, so the pointers held by
// the indexes stay valid. The plain saved values are read even when no document is loaded.
void SetupManager::ReadSavedState() {
  LoadSavedValues();
  if (!data) return;
  for (Category& cat : data->itemCategories) {
    for (size_t i = 0; i < cat.items.size(); ++i) {
      Item& item = cat.items[i];
      // The same rules as in LoadCategory; a change to either has to be made in both.
      item.purchaseState = i == 0 ? 1 : ProtectedPrefs::GetInt(savekeys::ItemPurchaseState(cat.id, item.id), 0);
      item.level = savedrange::ProtectedInt(savekeys::ItemLevel(cat.id, item.id), 1, 1, std::max(1, cat.maxLevel));
    }
    LoadTierLocks(cat);
    LoadEquipped(cat);
  }
  LoadHeld(*data);
}

// The pointer leads into data and is good only until the next LoadConfiguration replaces the
// document. The same holds for the lookups below.
SetupManager::ItemCategory* SetupManager::GetCategory(int position) {
  if (!data || position < 0 || position >= int(data->itemCategories.size())) return nullptr;
  return &data->itemCategories[position];
}

SetupManager::Pack* SetupManager::GetPack(int position) {
  if (!data || position < 0 || position >= int(data->packs.size())) return nullptr;
  return &data->packs[position];
}

SetupManager::PackItem* SetupManager::GetPackItem(int position) {
  if (!data || position < 0 || position >= int(data->packItems.size())) return nullptr;
  return &data->packItems[position];
}

SetupManager::AchievementCategory* SetupManager::GetAchievementCategory(int position) {
  if (!data || position < 0 || position >= int(data->achievementCategories.size())) return nullptr;
  return &data->achievementCategories[position];
}

SetupManager::Achievement* SetupManager::GetAchievement(int category, int position) {
  AchievementCategory* cat = GetAchievementCategory(category);
  if (!cat || position < 0 || position >= int(cat->achievements.size())) return nullptr;
  return &cat->achievements[position];
}

// A position the configuration does not have is ignored silently, so callers need not check it
// first.
void SetupManager::CompleteAchievement(int category, int position) {
  if (Achievement* a = GetAchievement(category, position)) a->Complete();
}
