#pragma once
// The packs screen's companions: a pack's button pair (open, buy) with its held amount and price,
// and a slot that shows a stone, the jades or a dropped item and explains it when tapped.
#include <string>
#include <vector>

#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class PacksPanel;

class PackButton : public engine::Component {
 public:
  engine::Ref<ui::Label> priceText, amountText;
  engine::Ref<PacksPanel> panel;
  int index = 0;

  void OnOpen();
  void OnBuy();
};

class PackItemObject : public engine::Component {
 public:
  engine::Ref<ui::Label> amount;
  // For the item slot: icon 0 skin, 1 cape, 2 victory pose.
  std::vector<engine::Ref<engine::GameObject>> itemIcons;
  std::string itemId;
  engine::Ref<PopUp> itemPopup;
  engine::Ref<ui::Image> image;
  bool isItem = false;

  // Shows icon `type` of the item slot for the item `id`.
  void GotItem(int type, const std::string& id);
  // Explains what the slot shows; nothing for a hidden slot or one without an id.
  void OnClick();
};
