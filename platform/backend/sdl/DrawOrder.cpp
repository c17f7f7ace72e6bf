#include "platform/backend/sdl/DrawOrder.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace backend::sdl {

std::vector<Drawable> CollectDrawables() {
  std::vector<Drawable> out;
  // The world's component list is in creation order, which gives the tie-break for free.
  for (const engine::Component* c : engine::detail::TheWorld().components) {
    if (const auto* sprite = dynamic_cast<const render::SpriteRenderer*>(c)) {
      if (sprite->visible()) out.push_back({sprite, nullptr, sprite->sortingOrder});
    } else if (const auto* anim = dynamic_cast<const skeleton::SkeletonAnimation*>(c)) {
      if (anim->valid() && anim->isActiveAndEnabled()) out.push_back({nullptr, anim, anim->sortingOrder});
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Drawable& x, const Drawable& y) { return x.sortingOrder < y.sortingOrder; });
  return out;
}

}  // namespace backend::sdl
