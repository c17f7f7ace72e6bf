#pragma once
// The best score (the day's when signed in, else the one kept on this device), counting up.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class BestScoreText : public engine::Component {
 public:
  float score = 0;
  engine::Ref<ui::Label> soulText;

  // The best score the label counts towards.
  static int Best();
  void Update() override;
};
