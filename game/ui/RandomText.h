#pragma once
// A label that shows one random whole number from `min` up to (not including) `max`, drawn on
// start and kept.
#include "platform/engine/Component.h"

class RandomText : public engine::Component {
 public:
  int min = 9999;
  int max = 99999;

  void Start() override;
};
