#pragma once
// What a frame draws and in which order. Sprites and skeletons share one rule: lower sorting
// order first (higher draws on top); equal orders in creation order of their components, so a
// later-made object covers an earlier one.
#include <vector>

namespace render {
class SpriteRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

namespace backend::sdl {

struct Drawable {
  // Exactly one of the two is set.
  const render::SpriteRenderer* sprite = nullptr;
  const skeleton::SkeletonAnimation* skeleton = nullptr;
  int sortingOrder = 0;
};

// Every visible sprite renderer and every active, enabled skeleton with data, in drawing order.
std::vector<Drawable> CollectDrawables();

}  // namespace backend::sdl
