#pragma once
// What a frame draws and in which order. Sprites, skeletons, lines and weapon trails share one
// rule: lower sorting order first (higher draws on top); equal orders in creation order of their
// components, so a later-made object covers an earlier one.
#include <vector>

namespace render {
class LineRenderer;
class SpriteRenderer;
class WeaponTrail;
}
namespace skeleton {
class SkeletonAnimation;
}

namespace backend::sdl {

struct Drawable {
  // Exactly one of these is set.
  const render::SpriteRenderer* sprite = nullptr;
  const skeleton::SkeletonAnimation* skeleton = nullptr;
  const render::LineRenderer* line = nullptr;
  const render::WeaponTrail* trail = nullptr;
  int sortingOrder = 0;
  int sequence = 0;  // creation order among this frame's drawables
};

// Every visible sprite renderer, line and trail and every active, enabled skeleton with data, in
// drawing order, into `out` (cleared first, its capacity kept).
void CollectDrawables(std::vector<Drawable>& out);
std::vector<Drawable> CollectDrawables();

}  // namespace backend::sdl
