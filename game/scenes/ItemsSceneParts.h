#pragma once
// The items screen's item card and popups (ItemsScene.cpp builds the rest).
#include "game/ui/ItemsPanel.h"
#include "platform/engine/GameObject.h"

namespace itemsscene {

// The card: the item's picture, name and description, the stat rows, the mastery, the upgrade
// area with its four variants, the buy, equip and play buttons and the way on.
void BuildCard(engine::GameObject& card, ItemsPanel& panel);
// The buy, jade-buy, upgrade, tier-upgrade and stat popups; the stat popup's figure stands in
// `frame` while it is open.
void BuildPopups(engine::GameObject& root, ItemsPanel& panel, engine::GameObject& frame);

}  // namespace itemsscene
