#include "game/ui/PressFeedback.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void PressFeedback::Start() {
  if (!face) face = gameObject().GetComponent<ui::Image>();
  if (!button) button = gameObject().GetComponent<ui::Button>();
  if (face) {
    base_ = face->color;
    baseTaken_ = true;
  }
}

void PressFeedback::Pressed() {
  scale_ = kDip;
  transform().SetLocalScale({scale_, scale_, 1});
}

void PressFeedback::Update() {
  if (scale_ < 1) {
    scale_ = std::min(1.0f, scale_ + engine::Time::unscaledDeltaTime() * (1 - kDip) / kRecovery);
    transform().SetLocalScale({scale_, scale_, 1});
  }
  if (!baseTaken_ || !face || !button) return;
  const float k = button->interactable() ? 1.0f : kDimmed;
  face->color = {base_.r * k, base_.g * k, base_.b * k, base_.a};
}
