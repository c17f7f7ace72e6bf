#pragma once
// The souls gained in the run on the game-over popup, counting up to the run's total.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SurvivalManager;

class SoulsTextSurvival : public engine::Component {
 public:
  float souls = 0;
  engine::Ref<ui::Label> soulText;
  engine::Ref<SurvivalManager> survivalManager;

  void Update() override;
};
