#pragma once
// Opacity and input gate for a panel and everything below it: `alpha` multiplies the drawn
// opacity, `interactable` lets its buttons be pressed, `blocksRaycasts` makes the panel catch the
// pointer over its rectangle so that nothing beneath it is touched; with it off the panel and
// everything below it, buttons included, let the pointer through (see EventSystem.h).
#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

class CanvasGroup : public engine::Component {
 public:
  float alpha() const { return alpha_; }
  // Sets the opacity, kept within [0, 1].
  void SetAlpha(float alpha);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

  // False when `object` or one of its parents has an enabled group that is not interactable.
  static bool AllowsInteraction(const engine::GameObject& object);
  // The product of the alphas of the enabled groups on `object` and its parents.
  static float EffectiveAlpha(const engine::GameObject& object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace ui
