#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"

namespace ui {

bool Button::Click() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // Copied: a listener may replace the listeners (or load a scene that destroys the button).
  const auto listeners = onClick_;
  for (const auto& l : listeners) l();
  return true;
}

}  // namespace ui
