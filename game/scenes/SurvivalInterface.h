#pragma once
// The survival interface under one canvas, "SurvivalUI": the HUD, the buff bar, the three stone
// announcements, the game-over popup with the player showcase, the reward popup, the settings
// popup and the loading indicator, all wired into the survival controller.
#include "game/combat/FightTemplate.h"
#include "game/modes/SurvivalManager.h"

class SurvivalInterface {
 public:
  static void Build(SurvivalManager& manager, const FightScene& fight);
  // The sign-in indicator of a fight's results (their rankings button signs in), hidden.
  static engine::GameObject& BuildLoadingObject(engine::GameObject& ui);
};
