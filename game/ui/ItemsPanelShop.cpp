// The items screen's purchases: the buy, jade-buy, upgrade and tier-upgrade popups and what their
// confirm buttons do. Each purchase is one saved whole (Purchase.h).
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/data/EconomyManager.h"
#include "game/ui/ItemsPanel.h"
#include "game/ui/Purchase.h"

namespace {

using Item = SetupManager::Item;

constexpr int kTierStone = 9;

std::string Tr(const std::string& key) { return Translator::TranslateText(key); }

EconomyManager& Wallet() { return EconomyManager::GetInstance(); }

// The label holds text only while its button is blocked; once usable, it is cleared and its whole
// object hidden. An unset label is skipped, since both labels passed here are optional extras of
// the screen.
void SetReason(const engine::Ref<ui::Label>& label, bool usable, const std::string& reason) {
  if (!label) return;
  label->SetText(usable ? "" : reason);
  label->gameObject().SetActive(!usable);
}

}  // namespace

void ItemsPanel::OpenBuyPopup() {
  Item* item = ShownItem();
  if (!item || item->purchaseState == 1) return;
  // A jade price of 0 means the item sells for souls, so the item's own data picks the popup; an
  // item already owned opens neither.
  if (item->jadePrice != 0) OpenBuyWithJadePopup();
  else OpenBuyWithSoulPopup();
}

void ItemsPanel::OpenBuyWithSoulPopup() {
  Item* item = ShownItem();
  BuyPopup* popup = buyPopup.get();
  if (!item || !popup) return;
  const int price = item->GetSoulPrice();
  popup->SetTitle(Tr(item->id + "Name"));
  // A negative price blocks the button however many souls are held. The comparison alone would let
  // it through: with 0 souls, a price of -1 passes 0 >= -1.
  popup->SetUsable(0, price >= 0 && Wallet().souls >= price, Tr("notEnoughSouls"));
  popup->SetAmount(0, ToolManager::SetNumberFormat(price));
  popup->Open();
}

void ItemsPanel::OpenBuyWithJadePopup() {
  Item* item = ShownItem();
  if (!item || !buyWithJadePopup) return;
  const int price = item->jadePrice;
  const bool usable = Wallet().jades >= price;
  if (buyWithJadePopup->title) buyWithJadePopup->title->SetText(Tr(item->id + "Name"));
  if (jadeBuyButton) jadeBuyButton->SetInteractable(usable);
  SetReason(jadeReasonText, usable, Tr("notEnoughJades"));
  if (jadePopupPriceAmount) jadePopupPriceAmount->SetText(std::to_string(price));
  buyWithJadePopup->Open();
}

void ItemsPanel::BuyWithSoul() {
  Item* item = ShownItem();
  // OpenBuyPopup tests only ownership, so a locked tier's item can reach this confirm, and it is
  // TierOpen here that stops the sale.
  if (!item || item->purchaseState == 1 || !TierOpen(currentTier)) return;
  // When the purchase returns false nothing is refreshed and the popup stays open.
  if (!Purchase::ItemWithSouls(*item, item->GetSoulPrice())) return;
  UpdateItemButtons(1);
  if (buyPopup) buyPopup->Close();
}

void ItemsPanel::BuyWithJade() {
  Item* item = ShownItem();
  if (!item || item->purchaseState == 1 || !TierOpen(currentTier)) return;
  if (!Purchase::ItemWithJades(*item, item->jadePrice)) return;
  UpdateItemButtons(1);
  if (buyWithJadePopup) buyWithJadePopup->Close();
}

void ItemsPanel::UpgradeButtonPressed() { OpenUpgradePopup(); }

void ItemsPanel::OpenUpgradePopup() {
  Item* item = ShownItem();
  BuyPopup* popup = upgradePopup.get();
  if (!item || !popup) return;
  const SetupManager::PackItem* stone = SetupManager::GetPackItem(item->GetUpgradeStoneIndex());
  popup->SetTitle(Tr(item->id + "Name"));
  if (upgradeStoneImage) {
    upgradeStoneImage->sprite = stone ? "Graphics/Stones/" + stone->id : "";
    upgradeStoneImage->gameObject().SetActive(stone != nullptr);
  }
  // Souls pay for an upgrade only up to level 3. An item at level 3 offers both ways to pay; at
  // level 4 the souls button is disabled and its price reads "-".
  if (item->level > 3) {
    popup->SetUsable(0, false, Tr("onlyStonesAboveLevel3"));
    popup->SetAmount(0, "-");
  } else {
    const int price = item->GetUpgradeSoulPrice();
    popup->SetUsable(0, Wallet().souls >= price, Tr("notEnoughSouls"));
    popup->SetAmount(0, ToolManager::SetNumberFormat(price));
  }
  // With no matching pack item the held count is 0 and the button stays disabled whatever the
  // price. Holding 2 stones at a price of 5 gives a reason ending in "(2 / 5)".
  const int stonePrice = item->GetUpgradeStonePrice();
  const int held = stone ? stone->amount : 0;
  popup->SetUsable(1, stone && held >= stonePrice,
                   Tr("notEnoughStones") + " (" + std::to_string(held) + " / " + std::to_string(stonePrice) + ")");
  popup->SetAmount(1, std::to_string(stonePrice));
  popup->Open();
}

void ItemsPanel::UpgradeItem(bool withSoul) {
  Item* item = ShownItem();
  if (!item) return;
  if (!(withSoul ? Purchase::UpgradeWithSouls(*item) : Purchase::UpgradeWithStones(*item))) return;
  // The new level can change more than the stats: reaching level 4 opens the next tier of the row,
  // so the tier buttons are refreshed along with the item and its upgrade area.
  UpdateItem();
  UpdateUpgradeButtons(1);
  UpdateTierButtons();
  if (upgradePopup) upgradePopup->Close();
}

void ItemsPanel::TierUpgradeButtonPressed() { OpenTierUpgradePopup(); }

void ItemsPanel::OpenTierUpgradePopup() {
  Item* item = ShownItem();
  if (!item || !tierUpgradePopup) return;
  const SetupManager::PackItem* stone = SetupManager::GetPackItem(kTierStone);
  const int held = stone ? stone->amount : 0;
  if (tierUpgradePopup->title) {
    // GetLockedTier counts from 0 and the title from 1, so a locked tier of 2 reads "T3".
    tierUpgradePopup->title->SetText("T" + std::to_string(item->GetLockedTier() + 1) + " " + item->getSubCategory());
  }
  if (tierUpgradeButton) tierUpgradeButton->SetInteractable(held >= 1);
  SetReason(tierReasonText, held >= 1, Tr("notEnoughStones"));
  if (tierStoneAmount) tierStoneAmount->SetText(std::to_string(held));
  tierUpgradePopup->Open();
}

void ItemsPanel::TierUpgrade() {
  Item* item = ShownItem();
  // The column the stone opens; with none locked a stone would buy nothing.
  const int next = item ? item->GetLockedTier() : 0;
  if (!item || next == 0 || !Purchase::TierWithStone(*item)) return;
  UpdateTierButtons();
  // `next` was read before the stone was spent, so it still names the tier just unlocked; asking
  // GetLockedTier again at this point could give a different one.
  ChangeTier(next);
  if (tierUpgradePopup) tierUpgradePopup->Close();
}
