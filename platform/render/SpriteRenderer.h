#pragma once
// A sprite drawn at its object's transform: a sprite resource name, a tint with alpha, a sorting
// order (higher draws later, on top) and horizontal mirroring. A backend draws DrawList().
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {

class SpriteRenderer : public engine::Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  std::string sprite;  // resource path of the picture; empty draws nothing
  engine::Color color = engine::Color::white();
  int sortingOrder = 0;
  bool flipX = false;

  // Active, enabled, with a sprite and a tint that is not fully transparent.
  bool visible() const;

  // Every live renderer, in creation order, drawn or not.
  static const std::vector<SpriteRenderer*>& All();
  // The visible renderers in drawing order: by sorting order, then creation order.
  static std::vector<const SpriteRenderer*> DrawList();
};

}  // namespace render
