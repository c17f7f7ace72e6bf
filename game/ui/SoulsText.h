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
  double shown() const { return souls; }

  // One step of a rolling counter: `shown` eased towards `amount` + 0.9 by dt × 4 (so the
  // truncated display settles on `amount` exactly). Returns the new shown value. In double
  // precision: single-precision steps stall short of the amount above about two million.
  static double Roll(double shown, int amount, float dt);

 private:
  double souls = 0;
};
