#pragma once
// The survival game-over popup as scene content: the showcase card with the dressed player
// figure (in the world, framed by the card), the run's numbers, the three offer panels and the
// buttons that lead on.
#include "game/combat/FightTemplate.h"
#include "game/modes/SurvivalManager.h"
#include "platform/engine/GameObject.h"

class GameOverPopupTemplate {
 public:
  // Builds the popup (hidden) under `canvas` and hands it to `manager`.
  static void Build(engine::GameObject& canvas, SurvivalManager& manager, const FightScene& fight);
};
