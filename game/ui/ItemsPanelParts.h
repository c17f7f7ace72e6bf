#pragma once
// The items screen's small companions: the category tabs, the tier buttons, the stat rows, the
// stat explanation popup and the purchase popups. ItemsPanel drives them.
#include <string>
#include <vector>

#include "game/appearance/Dresser.h"
#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class ItemsPanel;

// A category tab: its icon and background swap between the normal and the activated look.
class CategoryButton : public engine::Component {
 public:
  engine::Ref<ItemsPanel> itemsPanel;
  int id = 0;  // category position
  engine::Ref<ui::Image> icon, bg;
  std::string normalBg, activatedBg, normalIcon, activatedIcon;

  // The tab's tap: selects its category.
  void ButtonPressed();
  // Shows the activated look, or the normal one.
  void SetActivated(bool on);
};

// A tier button: its number when the tier is open, a lock when it is not.
class TierButton : public engine::Component {
 public:
  engine::Ref<ui::Image> image;
  engine::Ref<engine::GameObject> text;     // shown when open
  engine::Ref<engine::GameObject> lockObj;  // shown when locked
};

class StatDescriptionPopup;

// A stat row: its icon and value; a tap explains the stat.
class ItemStat : public engine::Component {
 public:
  engine::Ref<ui::Image> icon;
  engine::Ref<ui::Label> value;
  std::string id;  // the stat id
  engine::Ref<StatDescriptionPopup> pop;

  void OnButtonClick();
};

// Explains a stat, with a figure that shows the lightning, the slow time or the block.
class StatDescriptionPopup : public PopUp {
 public:
  engine::Ref<Dresser> dresser;
  engine::Ref<skeleton::SkeletonAnimation> anim;
  std::string statId;
  // The screen's showcase, hidden while this popup's figure stands in its place; may be unset.
  engine::Ref<engine::GameObject> showcase;
  engine::Ref<engine::GameObject> figure;

  void Open(const std::string& id);
  void Close() override;
};

// A purchase popup: one confirm button and one price label per way to pay, and beside each the
// reason it cannot be used (shown while the button is disabled).
class BuyPopup : public PopUp {
 public:
  std::vector<engine::Ref<ui::Button>> buttons;
  std::vector<engine::Ref<ui::Label>> amounts;
  std::vector<engine::Ref<ui::Label>> reasons;

  // Makes button `n` usable or not; a disabled one shows `reason`.
  void SetUsable(size_t n, bool usable, const std::string& reason = {});
  void SetAmount(size_t n, const std::string& text);
  void SetTitle(const std::string& text);
};
