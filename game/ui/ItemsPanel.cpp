/*
 * Runs the items screen. A category, a tier and a position in that tier's list name the shown
 * item, and Entry turns them into a pointer, or null when one is out of range. Initialize builds
 * the tabs and opens the first; after that ChangeCategory, ChangeTier and ChangeItem move the
 * three indices and, when the move is accepted, call UpdateItem, which redraws texts, showcase,
 * stats and buttons from them. The items live in SetupManager's configuration and are only pointed
 * to here, so equipping or unlocking acts on the shared data.
 */
#include "game/ui/ItemsPanel.h"

#include "game/ads/ShopManager.h"
#include "game/core/SceneLoader.h"
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/online/HttpManager.h"
#include "game/online/SignInSequence.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiRect.h"

namespace {

using Item = SetupManager::Item;

constexpr const char* kNameColor = "<COLOR=#B84E00FF>";
constexpr const char* kColorEnd = "</COLOR>";
constexpr float kNoticeSeconds = 2.5f;

std::string Tr(const std::string& key) { return Translator::TranslateText(key); }

}  // namespace

void ItemsPanel::Awake() {
  instance = this;
  // Start invokes the method by this name, so the two strings must stay the same.
  RegisterHandler("Initialize", &ItemsPanel::Initialize);
}

void ItemsPanel::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ItemsPanel::Start() {
  // UpdateCategoryButtons appends to this list, so it has to start empty.
  categoryObjects.clear();
  Invoke("Initialize", 0.1f);
  if (SetupManager::socialId && HttpManager::instance) HttpManager::instance->GetStartupData(SetupManager::OnPlayerData);
}

void ItemsPanel::Update() {
  if (noticeLeft_ <= 0) return;
  // Unscaled time lets the notice run out even while game time stands still.
  noticeLeft_ -= engine::Time::unscaledDeltaTime();
  if (noticeLeft_ <= 0 && noticeText) noticeText->gameObject().SetActive(false);
}

// A notice that arrives while another is showing replaces its text and starts the 2.5 seconds
// again.
void ItemsPanel::ShowNotice(const std::string& text) {
  if (!noticeText) return;
  noticeText->SetText(text);
  noticeText->gameObject().SetActive(true);
  noticeLeft_ = kNoticeSeconds;
}

void ItemsPanel::Initialize() {
  if (!SetupManager::data) {
    engine::Debug::LogWarning("items screen: the configuration is not loaded; nothing to show");
    return;
  }
  // Points into the loaded configuration instead of copying it, so the panel relies on that list
  // staying in place.
  categories = &SetupManager::data->itemCategories;
  UpdateCategoryButtons();
  // The tabs must exist by now, since ChangeCategory lights one of them.
  ChangeCategory(0);
  UpdateTierButtons();
}

SetupManager::ItemCategory* ItemsPanel::Category() {
  if (!categories || currentCategoryId < 0 || currentCategoryId >= static_cast<int>(categories->size())) return nullptr;
  return &(*categories)[currentCategoryId];
}

// Indices out of range are allowed and give null; ChangeItem relies on this when it asks for the
// tier below the first.
Item* ItemsPanel::Entry(int tier, int position) {
  SetupManager::ItemCategory* cat = Category();
  if (!cat || tier < 0 || tier >= SetupManager::kTierLists) return nullptr;
  const auto& list = cat->tier[tier];
  return position >= 0 && position < static_cast<int>(list.size()) ? list[position] : nullptr;
}

int ItemsPanel::TierListSize(int tier) {
  SetupManager::ItemCategory* cat = Category();
  return cat && tier >= 0 && tier < SetupManager::kTierLists ? static_cast<int>(cat->tier[tier].size()) : 0;
}

Item* ItemsPanel::ShownItem() {
  Item* item = Entry(currentTier, currentItemId);
  // One redraw asks for the shown item several times, so a gap is logged once and again only after
  // an item has been found in between.
  if (!item && !reportedMissing_) {
    reportedMissing_ = true;
    engine::Debug::LogWarning("items screen: category " + std::to_string(currentCategoryId) + " has no item at tier " +
                              std::to_string(currentTier + 1) + ", position " + std::to_string(currentItemId));
  }
  if (item) reportedMissing_ = false;
  return item;
}

void ItemsPanel::UpdateCategoryButtons() {
  if (!categoryButtonTemplate || !categoryParent || !categories) return;
  for (int i = 0; i < static_cast<int>(categories->size()); ++i) {
    CategoryButton& tab = categoryButtonTemplate(*categoryParent, i);
    tab.transform().SetLocalScale({1, 1, 1});
    tab.itemsPanel = this;
    tab.id = i;
    tab.normalIcon = "Graphics/Menu/InventoryCategories/" + (*categories)[i].id;
    tab.activatedIcon = tab.normalIcon + "S";
    tab.SetActivated(false);
    categoryObjects.emplace_back(&tab);
    tab.gameObject().SetActive(true);
  }
}

void ItemsPanel::ChangeCategory(int categoryId) {
  if (!categories || categoryId < 0 || categoryId >= static_cast<int>(categories->size())) return;
  Dresser* dresser = playerDresser.get();
  // Any other tab puts the idle animation and the weapon back, in case a victory pose was playing
  // before.
  if (categoryId != SetupManager::VictoryPoses) {
    if (skeleton::SkeletonAnimation* anim = playerShowcaseAnim.get()) anim->Play(0, Dresser::kShowcaseIdle, true, true);
    if (dresser) dresser->SetWeaponVisible(true);
  } else if (dresser) {
    dresser->SetWeaponVisible(false);
  }
  // The old tab is switched off while currentCategoryId still names it; the second loop lights the
  // new one.
  for (auto& tab : categoryObjects) {
    if (tab && tab->id == currentCategoryId) tab->SetActivated(false);
  }
  currentCategoryId = categoryId;
  for (auto& tab : categoryObjects) {
    if (tab && tab->id == currentCategoryId) tab->SetActivated(true);
  }
  if (dresser) dresser->DressAll();
  SetupManager::ItemCategory& cat = (*categories)[categoryId];
  // The tab opens on the equipped item, wherever it stands; being equipped, its tier is open.
  currentItemId = 0;
  currentTier = 0;
  for (int t = 0; t < SetupManager::kTierLists; ++t) {
    const auto& tierList = cat.tier[t];
    for (int p = 0; p < static_cast<int>(tierList.size()); ++p) {
      // Compared by pointer, so the equipped item must be the very object in the list. Without a
      // match both indices stay 0.
      if (tierList[p] != cat.equippedItem) continue;
      currentTier = t;
      currentItemId = p;
    }
  }
  // Only logged here: UpdateItem below copes with the missing item by emptying the texts and
  // hiding the buttons.
  if (cat.tier[currentTier].empty()) {
    engine::Debug::LogWarning("items screen: category " + cat.id + " has no items to show");
  }
  UpdateStatBar();
  UpdateItem();
}

// Keeps the position and changes only the tier, because the same position in each tier list stands
// for the same item at another tier. A locked tier is answered with a notice only for a tap;
// requests from the panel itself are dropped quietly.
void ItemsPanel::ChangeTier(int newTier, TierRequest request) {
  SetupManager::ItemCategory* cat = Category();
  const Item* shown = Entry(currentTier, currentItemId);
  if (!cat || !shown || newTier < 0 || newTier >= SetupManager::kTierLists) return;
  if (!TierOpen(newTier)) {
    if (request == TierRequest::Tap) ShowNotice(Tr("tierLocked"));
    return;
  }
  // The tier lists may differ in length, so an open tier can still lack this position.
  if (!Entry(newTier, currentItemId)) {
    engine::Debug::LogWarning("items screen: tier " + std::to_string(newTier + 1) + " of " + cat->id +
                              " has no item at position " + std::to_string(currentItemId));
    return;
  }
  currentTier = newTier;
  UpdateItem();
}

bool ItemsPanel::TierOpen(int tier) {
  SetupManager::ItemCategory* cat = Category();
  const Item* shown = Entry(currentTier, currentItemId);
  if (!cat || !shown) return false;
  const Item* below = tier > 0 ? Entry(tier - 1, currentItemId) : nullptr;
  // A tier is open when its lock is off or when the item one tier below, at the same position, has
  // reached level 4. With the lock on, level 3 below keeps it closed and level 4 opens it; the
  // first tier has nothing below, so only its lock counts.
  return !cat->IsTierLocked(shown->subCategory, tier) || (below && below->level >= 4);
}

// From the last tier list the index leaves the range and ChangeTier returns without a notice.
void ItemsPanel::NextTierButtonPressed() { ChangeTier(currentTier + 1); }

void ItemsPanel::ChangeItem(int side) {
  SetupManager::ItemCategory* cat = Category();
  const int count = TierListSize(currentTier);
  if (!cat || count == 0) return;
  currentItemId += side;
  // Wraps round at both ends: in a list of five, a step back from 0 gives 4 and a step on from 4
  // gives 0. A single correction is enough because side is expected to be one step.
  if (currentItemId < 0) currentItemId = count - 1;
  if (currentItemId >= count) currentItemId = 0;
  if (cat->numberOfTiers > 1) {
    const int s = Entry(currentTier, currentItemId)->subCategory;
    for (int t = 0; t < cat->numberOfTiers && t < SetupManager::kTierLists; ++t) {
      // The subcategory serves as the position here, so that the browser moves to the tier in
      // which the item is equipped.
      const Item* same = Entry(t, s);
      if (same && same == cat->equippedItem) ChangeTier(t, TierRequest::Screen);
    }
    // Looked up after the loop, which may have changed currentTier.
    const Item* below = Entry(currentTier - 1, currentItemId);
    // The reverse of TierOpen's rule: on a locked third tier, level 3 in the second sends the view
    // back to the first tier, while level 4 lets it stay.
    if (currentTier > 0 && cat->IsTierLocked(s, currentTier) && (!below || below->level <= 3))
      ChangeTier(0, TierRequest::Screen);
  }
  // Needed even after ChangeTier, which may not have been called or may have refused.
  UpdateItem();
}

// Dresses the figure for a preview only; the category's equipped item is left alone. The slot's
// current piece comes off first so that two pieces are not worn at once.
void ItemsPanel::ShowcaseItem(const Item& item) {
  Dresser* dresser = playerDresser.get();
  if (!dresser) return;
  switch (currentCategoryId) {
    case SetupManager::Weapons:
    case SetupManager::Hats:
    case SetupManager::Bracelets:
      if (currentCategoryId == SetupManager::Weapons) dresser->UndressWeapon();
      if (currentCategoryId == SetupManager::Hats) dresser->UndressHat();
      if (currentCategoryId == SetupManager::Bracelets) dresser->UndressBracelet();
      for (const std::string& slot : item.wieldSlots) dresser->DressItem(slot, item.id, -1);
      break;
    case SetupManager::Capes: dresser->ToggleCloak(true, &item); break;
    case SetupManager::Skins: dresser->ToggleSkin(true, &item); break;
    case SetupManager::VictoryPoses:
      dresser->UndressWeapon();
      // A victory pose's item id is also the name of its animation.
      if (skeleton::SkeletonAnimation* anim = playerShowcaseAnim.get()) anim->Play(0, item.id, true);
      break;
    default: break;
  }
}

void ItemsPanel::UpdateItem() {
  Item* item = ShownItem();
  if (!item) {
    if (itemNameText) itemNameText->SetText("");
    if (itemDescriptionText) itemDescriptionText->SetText("");
    for (auto* o : {&buyButton, &equipButton, &playButtons, &upgradePanels[0]}) engine::SetActive(*o, false);
    return;
  }
  currentItemState = item->purchaseState;
  UpdateItemButtons(currentItemState);
  const std::string name = Tr(item->id + "Name");
  if (itemNameText) {
    // Items with a single level show no level in front of the name.
    itemNameText->SetText(item->maxLevel >= 2
                              ? Tr("LVL") + std::to_string(item->level) + " " + kNameColor + name + kColorEnd
                              : kNameColor + name + kColorEnd);
  }
  std::string description = Tr(item->id + "Description");
  // This range test, like the one for the picture below, depends on the order of the category
  // enumerators.
  if (currentCategoryId >= SetupManager::Capes && currentCategoryId <= SetupManager::VictoryPoses) {
    description += std::string("\n") + kNameColor + Tr("ChanceToDropFromPacks") + kColorEnd;
  }
  if (itemDescriptionText) itemDescriptionText->SetText(description);
  if (itemIcon) {
    const bool pictured = currentCategoryId <= SetupManager::Bracelets && !item->wieldSlots.empty();
    itemIcon->sprite = pictured ? "Graphics/Items/" + item->id : "";
    itemIcon->gameObject().SetActive(pictured);
    // Without a picture the texts take its place.
    for (ui::Label* text : {itemNameText.get(), itemDescriptionText.get()}) {
      if (auto* rect = text ? text->gameObject().GetComponent<ui::UiRect>() : nullptr)
        rect->anchoredPosition.x = pictured ? textIndent : textIndent - iconWidth;
    }
  }
  if (itemPositionText) {
    itemPositionText->SetText(std::to_string(currentItemId + 1) + " / " + std::to_string(TierListSize(currentTier)));
  }
  ShowcaseItem(*item);
  UpdateStats();
  UpdateTierButtons();
}

// Shows at most one of buy, play and equip. The choice rests on the shown item's own
// purchaseState, where 1 means owned; the argument is merely passed on.
void ItemsPanel::UpdateItemButtons(int state) {
  UpdateUpgradeButtons(state);
  for (auto* o : {&buyButton, &playButtons, &equipButton}) engine::SetActive(*o, false);
  SetupManager::ItemCategory* cat = Category();
  Item* item = ShownItem();
  if (!item || !cat) return;
  if (item->purchaseState != 1) {
    engine::SetActive(buyButton, true);
    if (buyPriceText) {
      // A jade price other than 0 takes precedence; otherwise the price is in souls.
      buyPriceText->SetText(item->jadePrice != 0 ? "\u25C6 " + std::to_string(item->jadePrice)
                                                 : "\u2726 " + ToolManager::SetNumberFormat(item->GetSoulPrice()));
    }
  } else if (cat->equippedItem == item) {
    engine::SetActive(playButtons, true);
  } else {
    engine::SetActive(equipButton, true);
  }
}

// Returns an index into upgradePanels, with 0 for none: the item is not owned or has a single
// level. For a weapon in the first three tiers with five levels, level 2 gives panel 1, level 4
// gives 3 and level 5 gives 2. Anything else gets 1 until its top level, then 4.
int ItemsPanel::UpgradePanelFor(const Item& item, int category, int tier) {
  if (item.purchaseState != 1 || item.maxLevel <= 1) return 0;
  const bool weaponTrack = category == SetupManager::Weapons && tier <= 2;
  const int L = item.level, M = item.maxLevel;
  if (!weaponTrack) return L < M ? 1 : 4;
  // Tested before the level 3 limit, so a weapon at its top level gets panel 2 whatever that level
  // is.
  if (L >= M) return 2;
  return L > 3 ? 3 : 1;
}

void ItemsPanel::UpdateUpgradeButtons(int) {
  for (auto& panel : upgradePanels) engine::SetActive(panel, false);
  Item* item = ShownItem();
  const int shown = item ? UpgradePanelFor(*item, currentCategoryId, currentTier) : 0;
  if (shown == 0) return;
  engine::SetActive(upgradePanels[shown], true);
  // Panel 0 accompanies whichever other panel is shown, which is why UpgradePanelFor can use 0 for
  // none.
  engine::SetActive(upgradePanels[0], true);
  // Only weapons below the last tier have a tier to unlock with a stone.
  engine::SetActive(tierUpgradeOffer, currentCategoryId == SetupManager::Weapons && item->GetLockedTier() > 0);
}

// Does more than draw: a tier that has earned its opening is unlocked here in the item data, so
// the lock is already off at the next check.
void ItemsPanel::UpdateTierButtons() {
  SetupManager::ItemCategory* cat = Category();
  Item* item = Entry(currentTier, currentItemId);
  for (int b = 0; b < static_cast<int>(tierButtons.size()); ++b) {
    TierButton* button = tierButtons[b].get();
    if (!button) continue;
    // Buttons beyond the category's number of tiers are hidden, and all of them are when it has a
    // single tier.
    const bool shown = cat && item && cat->numberOfTiers > 1 && b < cat->numberOfTiers;
    button->gameObject().SetActive(shown);
    if (!shown) continue;
    Item* below = b >= 1 ? Entry(b - 1, currentItemId) : nullptr;
    bool open = !cat->IsTierLocked(item->subCategory, b);
    // The column above an item at level 4 or more opens: `below`'s, whichever tier is shown.
    if (!open && below && below->level >= 4) {
      below->UnlockTier();
      open = true;
    }
    engine::SetActive(button->text, open);
    engine::SetActive(button->lockObj, !open);
    if (button->image) button->image->color.a = b == currentTier ? 1.0f : 0.6f;
  }
}

// Names the rows once per category; UpdateStats later fills in the values by the same index, so
// both must follow the order of cat->stats.
void ItemsPanel::UpdateStatBar() {
  SetupManager::ItemCategory* cat = Category();
  for (size_t r = 0; r < itemStatContainers.size(); ++r) {
    ItemStat* row = itemStatContainers[r].get();
    if (!row) continue;
    const bool shown = cat && cat->stats.size() > r;
    row->gameObject().SetActive(shown);
    if (!shown) continue;
    row->id = cat->stats[r];
    if (row->icon) row->icon->sprite = "Graphics/Menu/StatIcons/" + row->id;
  }
}

void ItemsPanel::UpdateStats() {
  SetupManager::ItemCategory* cat = Category();
  const Item* item = Entry(currentTier, currentItemId);
  if (cat && item) {
    for (size_t n = 0; n < cat->stats.size() && n < itemStatContainers.size(); ++n) {
      if (ItemStat* row = itemStatContainers[n].get(); row && row->value)
        row->value->SetText(std::to_string(item->GetStat(static_cast<int>(n))));
    }
  }
  // Mastery belongs to the player, not to the item, so it is written outside the item check.
  if (scoreMultiplierText) scoreMultiplierText->SetText(std::to_string(SetupManager::mastery));
}

void ItemsPanel::EquipItem() {
  Item* item = ShownItem();
  if (!item || item->purchaseState != 1) return;
  item->Equip();
  // Refreshing the buttons is enough, as the figure has worn the item since it was shown.
  UpdateItemButtons(1);
}

void ItemsPanel::ShopClicked() { ShopManager::OpenShop(); }
void ItemsPanel::PacksClicked() { SceneLoader::Load(4); }
void ItemsPanel::SurvivalClicked() { SceneLoader::Load(2); }
void ItemsPanel::Back() { SceneLoader::Load(0); }
// The argument is ignored; the loading object is handed on to the sign-in sequence.
void ItemsPanel::RankingsClicked(bool) { SignInSequence::Rankings(loadingObject); }
