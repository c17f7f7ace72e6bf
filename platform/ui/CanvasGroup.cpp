/*
 * Combines the groups around an object by walking from it through its parents up to the root on
 * each query, so a changed group takes effect at the next call without any cache to refresh.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace ui {

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

bool CanvasGroup::AllowsInteraction(const engine::GameObject& object) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      // One enabled group that is not interactable decides for the whole chain; an interactable
      // one nearer the object cannot override it.
      if (group && group->enabled() && !group->interactable_) return false;
    }
  }
  return true;
}

float CanvasGroup::EffectiveAlpha(const engine::GameObject& object) {
  float alpha = 1;
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      // Alphas of 0.5 on a panel and 0.5 on its parent give 0.25; a disabled group changes
      // nothing.
      if (group && group->enabled()) alpha *= group->alpha_;
    }
  }
  return alpha;
}

}  // namespace ui
