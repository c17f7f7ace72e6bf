#pragma once
// One gauge of a special move: type 0 lightning, 1 slow motion (with the share of the running
// slow motion already used on `fillSlow`). A weapon without slow motion hides its gauge.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

class CooldownTimer : public engine::Component {
 public:
  int type = 0;
  engine::Ref<ui::Image> fill, fillSlow;

  void Update() override;
};
