/*
 * Runs the packs screen from a tap on a pack to the reveal of its contents. OpenPack opens a held
 * pack, or turns to BuyPack when none is held; both leave their choice in selectedPack, which
 * PackOpened and PackBought read because they take no argument. PackOpened has the contents
 * granted first, then queues one turn per filled slot in reveal_, and Update plays that queue
 * until it is empty. Update also rewrites the pack and stone counts from the setup data, so
 * purchases and openings need no refresh of their own.
 */
#include "game/ui/PacksPanel.h"

#include <algorithm>

#include "game/ads/ShopManager.h"
#include "game/core/SceneLoader.h"
#include "game/core/Translator.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/ui/Purchase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace {

std::string Tr(const std::string& key) { return Translator::TranslateText(key); }

constexpr engine::Color kShortColor{0.96f, 0.70f, 0.24f, 1};   // the menus' warm accent
constexpr engine::Color kBoughtColor{0.36f, 0.70f, 0.42f, 1};  // their "on" green

// Written as they stand, untranslated: they describe the configured contents of packs 0 to 2.
const char* const kPackDescriptions[] = {
    "2 random buff stones x1\n3 random upgrade stones x1",
    "2 random buff stones x3\n4 random upgrade stones x5\n%25 chance to get basic cloaks/skins/victory poses",
    "All 3 buff stones x10\n6 random upgrade stones x20\n%100 chance to get basic+advanced cloaks/skins/victory poses"};

// Null until the setup data exists, so callers test the result before using it.
std::vector<SetupManager::Pack>* Packs() { return SetupManager::data ? &SetupManager::data->packs : nullptr; }
std::vector<SetupManager::PackItem>* Stones() { return SetupManager::data ? &SetupManager::data->packItems : nullptr; }

}  // namespace

void PacksPanel::Awake() { instance = this; }

void PacksPanel::OnDestroy() {
  // Cleared only while it still points here, so a panel destroyed late cannot wipe out the one
  // that replaced it.
  if (instance.get() == this) instance = nullptr;
}

void PacksPanel::Start() {
  if (packItemsCanvas) packItemsCanvas->SetAlpha(0);
  auto* packs = Packs();
  for (int i = 0; i < static_cast<int>(packButtons.size()); ++i) {
    PackButton* button = packButtons[i].get();
    if (!button) continue;
    // The button's handlers pass this index to this panel, so both must be set before a tap can do
    // anything.
    button->index = i;
    button->panel = this;
    const SetupManager::Pack* pack = packs && i < static_cast<int>(packs->size()) ? &(*packs)[i] : nullptr;
    if (!pack) {
      engine::Debug::LogWarning("packs screen: the configuration has no pack " + std::to_string(i));
      button->gameObject().SetActive(false);
      continue;
    }
    if (button->amountText) button->amountText->SetText(std::to_string(pack->amount));
    // A price of 0 leaves the label as the scene made it.
    if (button->priceText && pack->price != 0) button->priceText->SetText(std::to_string(pack->price));
  }
  for (int i = 0; i < static_cast<int>(buyButtons.size()); ++i) {
    engine::SetActive(buyButtons[i], i != kUnbuyablePack);
  }
  for (auto& slot : packItems) {
    if (slot) slot->gameObject().SetActive(false);
  }
  auto* stones = Stones();
  const int kinds = stones ? static_cast<int>(stones->size()) : 0;
  // Stones use slots 1 to 11, because slot 0 is for the jades and slot 12 for an item. Eleven
  // kinds fit; with twelve, kind 11 would land on the item's slot.
  if (kinds >= kItemSlot) {
    engine::Debug::LogWarning("packs screen: " + std::to_string(kinds) + " stone kinds do not fit the " +
                              std::to_string(kItemSlot - 1) + " stone slots; the last are not shown");
  }
  for (int k = 0; k < kinds; ++k) {
    const std::string& id = (*stones)[k].id;
    // The reveal slots are shifted by one against the small row: kind 0 goes to packItems[1] but
    // to smallPackItems[0].
    if (k + 1 < kItemSlot && k + 1 < static_cast<int>(packItems.size()) && packItems[k + 1]) {
      packItems[k + 1]->itemId = id;
      if (packItems[k + 1]->image) packItems[k + 1]->image->sprite = "Graphics/Stones/" + id;
    }
    if (k < static_cast<int>(smallPackItems.size()) && smallPackItems[k]) {
      smallPackItems[k]->itemId = id;
      if (smallPackItems[k]->image) smallPackItems[k]->image->sprite = "Graphics/Stones/" + id + "Small";
    }
  }
  // Small slots beyond the configured kinds have nothing to count and are hidden.
  for (int k = kinds; k < static_cast<int>(smallPackItems.size()); ++k) {
    if (smallPackItems[k]) smallPackItems[k]->gameObject().SetActive(false);
  }
}

void PacksPanel::Update() {
  if (auto* stones = Stones()) {
    for (int k = 0; k < static_cast<int>(stones->size()) && k < static_cast<int>(smallPackItems.size()); ++k) {
      if (smallPackItems[k] && smallPackItems[k]->amount)
        smallPackItems[k]->amount->SetText(std::to_string((*stones)[k].amount));
    }
  }
  if (auto* packs = Packs()) {
    for (int i = 0; i < static_cast<int>(packs->size()) && i < static_cast<int>(packButtons.size()); ++i) {
      if (packButtons[i] && packButtons[i]->amountText)
        packButtons[i]->amountText->SetText(std::to_string((*packs)[i].amount));
    }
  }
  StepReveal();
  // The alpha grows by the frame's seconds, so a full fade takes about one second. The cap makes
  // it end at exactly 1, which is what stops this step.
  if (packOpened && packItemsCanvas && packItemsCanvas->alpha() != 1) {
    packItemsCanvas->SetAlpha(std::min(1.0f, packItemsCanvas->alpha() + engine::Time::deltaTime()));
  }
}

void PacksPanel::OpenPack(int index) {
  auto* packs = Packs();
  if (!packs || index < 0 || index >= static_cast<int>(packs->size())) return;
  if ((*packs)[index].amount <= 0) {
    BuyPack(index);
    return;
  }
  selectedPack = index;
  PackOpened();
}

void PacksPanel::BuyPack(int index) {
  auto* packs = Packs();
  if (index == kUnbuyablePack || !packs || index < 0 || index >= static_cast<int>(packs->size())) return;
  PopUp* popup = buyPackPopup.get();
  if (!popup) return;
  const SetupManager::Pack& pack = (*packs)[index];
  popup->Open();
  if (popup->title) popup->title->SetText(Tr("buyFor") + " " + std::to_string(pack.price) + " " + Tr("jades"));
  if (popup->description) popup->description->SetText(index < 3 ? kPackDescriptions[index] : "");
  if (buyReasonText) {
    // The confirm stays usable: too few jades takes the player to the shop.
    const bool short_ = EconomyManager::GetInstance().jades < pack.price;
    buyReasonText->SetColor(kShortColor);
    buyReasonText->SetText(short_ ? Tr("notEnoughJades") : "");
    buyReasonText->gameObject().SetActive(short_);
  }
  // Remembered for PackBought. The early returns above leave the previous choice in place.
  selectedPack = index;
}

void PacksPanel::PackBought() {
  auto* packs = Packs();
  if (!packs || selectedPack < 0 || selectedPack >= static_cast<int>(packs->size())) return;
  if (selectedPack == kUnbuyablePack) return;
  SetupManager::Pack& pack = (*packs)[selectedPack];
  // A purchase that fails opens the shop and leaves selectedPack as it was.
  if (!Purchase::Pack(pack)) {
    ShopManager::OpenShop();
    return;
  }
  // The popup stays for another purchase; it says what this one bought.
  if (buyReasonText) {
    buyReasonText->SetColor(kBoughtColor);
    // The count is read after the purchase, so it is the number of such packs now held, not the
    // number just bought.
    buyReasonText->SetText("\u2713 " + Tr("pack" + std::to_string(selectedPack) + "Name") + " \u00D7" +
                           std::to_string(pack.amount));
    buyReasonText->gameObject().SetActive(true);
  }
}

// Queues the slot's turn in the reveal; it shows when its turn comes.
void PacksPanel::Reveal(int slot, const std::string& amountText) {
  if (slot < 0 || slot >= static_cast<int>(packItems.size()) || !packItems[slot]) return;
  if (packItems[slot]->amount) packItems[slot]->amount->SetText(amountText);
  // Each queued slot starts 0.3 s after the one before: the first at once, the third after 0.6 s.
  // Slots rejected above add no entry and so leave no gap. A turn lasts 0.18 s, so one ends before
  // the next begins.
  const float start = engine::Time::unscaledTime() + kRevealStep * static_cast<float>(reveal_.size());
  reveal_.push_back({slot, start});
}

// Widens the slot from a thin edge to its full width by setting only the x scale, from 0 to 1. The
// clamp is needed because a frame seldom lands exactly on the end of a turn, so `share` can pass
// 1.
void PacksPanel::TurnOver(int slot, float share) {
  PackItemObject* item = packItems[static_cast<size_t>(slot)].get();
  if (!item) return;
  item->gameObject().SetActive(true);
  engine::Transform& t = item->transform();
  const engine::Vec3 scale = t.localScale();
  t.SetLocalScale({std::clamp(share, 0.0f, 1.0f), scale.y, scale.z});
}

void PacksPanel::StepReveal() {
  if (reveal_.empty()) return;
  // The tap that opened the pack is not a tap to skip.
  if (engine::Time::frameCount() != openedFrame_ && input::Input::GetMouseButtonDown(0)) {
    SkipReveal();
    return;
  }
  const float now = engine::Time::unscaledTime();
  bool turning = false;
  for (Turn& turn : reveal_) {
    // A slot still waiting keeps the queue alive, even when all those before it have finished.
    if (now < turn.at) {
      turning = true;
      continue;
    }
    // The flag limits the sound to the slot's first frame; without it the clip would restart on
    // every frame of the turn.
    if (!turn.shown) {
      turn.shown = true;
      if (audio::AudioSource* source = slotAudioSource.get()) {
        source->SetClip(slotRevealClip);
        source->Play();
      }
    }
    // Halfway through a turn, 0.09 s after its start, the share is 0.5 and the slot is drawn at
    // half width.
    const float share = (now - turn.at) / kTurnTime;
    TurnOver(turn.slot, share);
    turning = turning || share < 1;
  }
  // Finished turns stay in the queue until none is waiting or turning, so a skip can still go
  // through the whole list.
  if (!turning) reveal_.clear();
}

void PacksPanel::SkipReveal() {
  if (reveal_.empty()) return;
  // Slots that had not yet had their turn appear without their sound. The canvas is then made
  // fully opaque, as the fade may still be under way.
  for (const Turn& turn : reveal_) TurnOver(turn.slot, 1);
  reveal_.clear();
  if (packItemsCanvas) packItemsCanvas->SetAlpha(1);
}

void PacksPanel::PackOpened() {
  auto* packs = Packs();
  if (!packs || selectedPack < 0 || selectedPack >= static_cast<int>(packs->size())) return;
  PackContents got;
  if (!Purchase::OpenPack((*packs)[selectedPack], got)) return;
  // Granted and saved: the reveal below only shows it.
  SkipReveal();
  // StepReveal compares this with the current frame, so the press that opened the pack cannot also
  // skip its reveal.
  openedFrame_ = engine::Time::frameCount();
  // Must come after SkipReveal, which sets the alpha to 1 when an earlier reveal was still
  // running.
  if (packItemsCanvas) packItemsCanvas->SetAlpha(0);
  packOpened = true;
  if (audio::AudioSource* source = audioSource.get()) {
    source->SetClip(packOpenedClip);
    source->Play();
  }
  // Clears away the last opening's slots. TurnOver shows again the ones this pack fills; the rest
  // stay hidden.
  for (auto& slot : packItems) {
    if (slot) slot->gameObject().SetActive(false);
  }
  // The order of the Reveal calls is the order of turning: jades first, even when the amount is 0,
  // then the stones by kind, then the item.
  Reveal(0, std::to_string(got.jades));
  auto* stones = Stones();
  for (int k = 0; k < static_cast<int>(got.stones.size()); ++k) {
    if (got.stones[k] <= 0) continue;
    if (k + 1 >= kItemSlot) continue;  // no slot for it (logged at start); the stones are still given
    Reveal(k + 1, std::to_string(got.stones[k]));
    if (stones && k + 1 < static_cast<int>(packItems.size()) && packItems[k + 1]) packItems[k + 1]->itemId = (*stones)[k].id;
  }
  if (got.item) {
    // The type is a position in the slot's itemIcons: 1 for capes, 2 for victory poses, 0 for
    // every other category.
    const int type = got.item->categoryIndex == SetupManager::Capes ? 1
                     : got.item->categoryIndex == SetupManager::VictoryPoses ? 2 : 0;
    Reveal(kItemSlot, "\u2605");
    if (kItemSlot < static_cast<int>(packItems.size()) && packItems[kItemSlot]) packItems[kItemSlot]->GotItem(type, got.item->id);
  }
  lastContents = got;
}

void PacksPanel::ShopClicked() { ShopManager::OpenShop(); }

void PacksPanel::BackButtonPressed() { SceneLoader::Load(0); }

void PackButton::OnOpen() {
  if (PacksPanel* p = panel.get()) p->OpenPack(index);
}

void PackButton::OnBuy() {
  if (PacksPanel* p = panel.get()) p->BuyPack(index);
}

void PackItemObject::GotItem(int type, const std::string& id) {
  itemId = id;
  // Exactly the icon at position `type` is shown; a type outside the list hides them all.
  for (int i = 0; i < static_cast<int>(itemIcons.size()); ++i) engine::SetActive(itemIcons[i], i == type);
}

void PackItemObject::OnClick() {
  // A slot hidden in this opening may still carry the id from an earlier one, so being active is
  // tested as well as having an id.
  if (itemId.empty() || !gameObject().activeInHierarchy() || !itemPopup) return;
  itemPopup->Open();
  if (itemPopup->title) itemPopup->title->SetText(Tr(itemId + "Name"));
  if (itemPopup->description) itemPopup->description->SetText(Tr(itemId + "Description"));
}
