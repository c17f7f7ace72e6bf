/*
 * Passes taps on the screen's small pieces on to their targets and sets their looks. A tab hands
 * its category position to ItemsPanel, which calls SetActivated back on the old and the new tab; a
 * stat row opens the explanation popup with its stat id. That popup puts its own figure in place
 * of the showcase on Open, and Close has to undo this.
 */
#include "game/ui/ItemsPanelParts.h"

#include "game/core/Translator.h"
#include "game/ui/ItemsPanel.h"

void CategoryButton::ButtonPressed() {
  if (ItemsPanel* panel = itemsPanel.get()) panel->ChangeCategory(id);
}

void CategoryButton::SetActivated(bool on) {
  if (bg) bg->sprite = on ? activatedBg : normalBg;
  if (icon) icon->sprite = on ? activatedIcon : normalIcon;
}

void ItemStat::OnButtonClick() {
  if (StatDescriptionPopup* popup = pop.get()) popup->Open(id);
}

void StatDescriptionPopup::Open(const std::string& id) {
  static const std::pair<const char*, const char*> kShows[] = {
      {"shock", "LightningGod"}, {"slowTime", "StopTime"}, {"block", "Block"}};
  engine::SetActive(showcase, false);
  engine::SetActive(figure, true);
  if (Dresser* d = dresser.get()) d->DressAll();
  // A stat outside the table starts no animation; the figure just stands there dressed.
  for (const auto& [stat, animation] : kShows) {
    if (id != stat) continue;
    if (Dresser* d = dresser.get()) {
      d->SetHatVisible(false);
      d->SetWeaponVisible(false);
    }
    if (skeleton::SkeletonAnimation* a = anim.get()) a->Play(0, animation, true, true);
  }
  statId = id;
  PopUp::Open();
  if (title) title->SetText(Translator::TranslateText(id + "Name"));
  if (description) description->SetText(Translator::TranslateText(id + "Description"));
}

void StatDescriptionPopup::Close() {
  // Restores hat and weapon for every stat, so it need not know whether Open hid them.
  if (Dresser* d = dresser.get()) {
    d->SetHatVisible(true);
    d->SetWeaponVisible(true);
  }
  if (skeleton::SkeletonAnimation* a = anim.get()) a->Play(0, Dresser::kShowcaseIdle, true, true);
  engine::SetActive(figure, false);
  engine::SetActive(showcase, true);
  PopUp::Close();
}

// Buttons and reasons are checked separately, so a popup may have a button without a reason label.
void BuyPopup::SetUsable(size_t n, bool usable, const std::string& reason) {
  if (n < buttons.size() && buttons[n]) buttons[n]->SetInteractable(usable);
  if (n < reasons.size() && reasons[n]) {
    reasons[n]->SetText(usable ? "" : reason);
    reasons[n]->gameObject().SetActive(!usable);
  }
}

void BuyPopup::SetAmount(size_t n, const std::string& text) {
  if (n < amounts.size() && amounts[n]) amounts[n]->SetText(text);
}

void BuyPopup::SetTitle(const std::string& text) {
  if (title) title->SetText(text);
}
