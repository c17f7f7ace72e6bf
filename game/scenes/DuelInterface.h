#pragma once
// The duel's interface under one canvas, "DuelUI": the score bar along the top (always shown),
// the overlay with both players' cards and the countdown (faded out during the fight), the
// results popup with both showcase figures, the reward popup and the sign-in indicator, all
// wired into the duel HUD.
#include "game/combat/FightTemplate.h"
#include "game/modes/DuelHud.h"

class DuelInterface {
 public:
  static void Build(DuelHud& hud, const FightScene& fight);
};
