#include "game/combat/InputManager.h"

#include "game/core/ObserverCenter.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"

void InputManager::Awake() {
  instance = this;
  width = static_cast<float>(engine::Screen::width());
  height = static_cast<float>(engine::Screen::height());
}

void InputManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void InputManager::Update() {
  bool postedRight = false, postedLeft = false;
  for (const input::Touch& touch : input::Input::touches()) {
    if (touch.phase != input::TouchPhase::Began) continue;
    const double tx = touch.position.x, ty = touch.position.y;
    if (tx > static_cast<double>(width) / 1.3 && ty > static_cast<double>(height) / 1.3) return;
    if (touch.position.x > width * 0.5f) {
      if (!postedRight) {
        ObserverCenter::GetInstance().PostMessage("OnInput", 1);
        postedRight = true;
      }
    } else if (!postedLeft) {
      ObserverCenter::GetInstance().PostMessage("OnInput", -1);
      postedLeft = true;
    }
  }
}
