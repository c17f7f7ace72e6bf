#pragma once
// A pressable interface element. Listeners run in the order they were added when it is clicked
// (by a tap or a click through EventSystem, or by name from a headless script). It catches the
// pointer over its object's rectangle (UiRect.h).
#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace ui {

class Button : public engine::Component {
 public:
  // Adds a listener; it lives as long as the button.
  void AddListener(std::function<void()> listener) { onClick_.push_back(std::move(listener)); }
  void RemoveAllListeners() { onClick_.clear(); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Presses the button: nothing when it is inactive, not interactable, or inside a canvas group
  // that is not interactable.
  bool Click();

 private:
  std::vector<std::function<void()>> onClick_;
  bool interactable_ = true;
};

}  // namespace ui
