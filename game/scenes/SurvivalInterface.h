#pragma once
// The survival interface under one canvas, "SurvivalUI": the HUD, the buff bar, the three stone
// announcements, the game-over popup with the player showcase, the reward popup, the settings
// popup and the loading indicator, all wired into the survival controller.
#include "game/combat/FightTemplate.h"
#include "game/modes/SurvivalManager.h"

class SurvivalInterface {
 public:
  static void Build(SurvivalManager& manager, const FightScene& fight);
};
