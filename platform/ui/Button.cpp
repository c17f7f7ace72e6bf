#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace ui {

bool Button::Click() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // A panel that is fading out, or switched off for input, keeps its buttons from being pressed.
  if (!CanvasGroup::AllowsInteraction(gameObject())) return false;
  // Copied: a listener may replace the listeners (or load a scene that destroys the button).
  const auto listeners = onClick_;
  for (const auto& l : listeners) l();
  return true;
}

}  // namespace ui
