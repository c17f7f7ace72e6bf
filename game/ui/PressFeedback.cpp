#include "game/ui/PressFeedback.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void PressFeedback::Start() {
  if (!face) face = gameObject().GetComponent<ui::Image>();
  if (!button) button = gameObject().GetComponent<ui::Button>();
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
  ui::Image* image = face.get();
  if (!image || !button) return;
  // Only on a change, so that whoever else tints the face (a selected tab, a current tier) keeps it.
  const bool dim = !button->interactable();
  if (dim == dimmed_) return;
  dimmed_ = dim;
  if (dim) {
    undimmed_ = image->color;
    image->color = {undimmed_.r * kDimmed, undimmed_.g * kDimmed, undimmed_.b * kDimmed, undimmed_.a};
  } else {
    image->color = undimmed_;
  }
}
