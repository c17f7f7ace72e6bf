#pragma once
// A bar that empties over `duration` seconds of game time from the moment its object is
// switched on: how long an offer still stands.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

class OfferCountdown : public engine::Component {
 public:
  engine::Ref<ui::Image> fill;
  float duration = 1;

  void OnEnable() override;
  void Update() override;

 private:
  double since_ = 0;
};
