#include "platform/backend/sdl/DrawOrder.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WeaponTrail.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace backend::sdl {

std::vector<Drawable> CollectDrawables() {
  std::vector<Drawable> out;
  CollectDrawables(out);
  return out;
}

void CollectDrawables(std::vector<Drawable>& out) {
  out.clear();
  // The world's component list is in creation order, which gives the tie-break for free.
  for (const engine::Component* c : engine::detail::TheWorld().components) {
    if (const auto* sprite = dynamic_cast<const render::SpriteRenderer*>(c)) {
      if (sprite->visible()) out.push_back({sprite, nullptr, nullptr, nullptr, sprite->sortingOrder});
    } else if (const auto* anim = dynamic_cast<const skeleton::SkeletonAnimation*>(c)) {
      if (anim->valid() && anim->isActiveAndEnabled()) out.push_back({nullptr, anim, nullptr, nullptr, anim->sortingOrder});
    } else if (const auto* line = dynamic_cast<const render::LineRenderer*>(c)) {
      if (line->visible()) out.push_back({nullptr, nullptr, line, nullptr, line->sortingOrder});
    } else if (const auto* trail = dynamic_cast<const render::WeaponTrail*>(c)) {
      if (trail->visible()) out.push_back({nullptr, nullptr, nullptr, trail, trail->sortingOrder});
    }
  }
  // A plain sort on (order, creation) is stable and, unlike std::stable_sort, needs no buffer.
  for (size_t i = 0; i < out.size(); ++i) out[i].sequence = static_cast<int>(i);
  std::sort(out.begin(), out.end(), [](const Drawable& x, const Drawable& y) {
    return x.sortingOrder != y.sortingOrder ? x.sortingOrder < y.sortingOrder : x.sequence < y.sequence;
  });
}

}  // namespace backend::sdl
