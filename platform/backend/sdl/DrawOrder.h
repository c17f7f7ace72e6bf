#pragma once
// What a frame draws and in which order. Sprites, skeletons, lines and weapon trails share one
// rule: lower sorting order first (higher draws on top); equal orders in creation order of their
// components, so a later-made object covers an earlier one.
#include <algorithm>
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

// A rectangle in target pixels.
struct PixelBox {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool Overlaps(const PixelBox& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
  void Grow(const PixelBox& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
  }
};

struct Drawable {
  // Exactly one of these is set.
  const render::SpriteRenderer* sprite = nullptr;
  const skeleton::SkeletonAnimation* skeleton = nullptr;
  const render::LineRenderer* line = nullptr;
  const render::WeaponTrail* trail = nullptr;
  int sortingOrder = 0;
  int sequence = 0;  // creation order among this frame's drawables
  // Filled by the renderer for sprites: the picture (null draws nothing) and where it lands.
  const void* picture = nullptr;
  PixelBox box;
  int group = 0;  // the batch it is drawn with inside its sorting order
  int quad = -1;  // the renderer's own index for a sprite's corners
};

// One batch being gathered by GroupByPicture: its picture (null for a non-sprite, which nothing
// joins) and the pixels its members cover.
struct PictureGroup {
  const void* picture = nullptr;
  PixelBox box;
};

// Every visible sprite renderer, line and trail and every active, enabled skeleton with data, in
// drawing order, into `out` (cleared first, its capacity kept).
void CollectDrawables(std::vector<Drawable>& out);
std::vector<Drawable> CollectDrawables();

// Reorders the sprites of each run of equal sorting order so that those sharing a picture are
// drawn together, moving a sprite back only past sprites its box does not touch, so the picture
// is what drawing in plain order gives. Anything that is not a sprite stays where it is and no
// sprite crosses it. `groups` is scratch space, kept to spare allocations.
void GroupByPicture(std::vector<Drawable>& drawables, std::vector<PictureGroup>& groups);

}  // namespace backend::sdl
