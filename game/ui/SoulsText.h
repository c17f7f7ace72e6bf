#pragma once
// The rolling souls counter: the shown number eases towards the wallet's souls (from 0 each time
// its screen is shown), grouped with "." between thousands.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SoulsText : public engine::Component {
 public:
  engine::Ref<ui::Label> soulText;  // taken from the own object on start

  void Start() override;
  void Update() override;
  float shown() const { return souls; }

  // One step of a rolling counter: `shown` eased towards `amount` + 0.9 by dt × 4 (so the
  // truncated display settles on `amount` exactly). Returns the new shown value.
  static float Roll(float shown, int amount, float dt);

 private:
  float souls = 0;
};
