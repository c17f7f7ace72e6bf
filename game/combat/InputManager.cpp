/*
 * Turns touches and desktop keys into "OnInput" messages through one posting path, so both count
 * alike. Awake stores the screen size that Update splits into halves. Pointer presses take a
 * separate test, PointerPressIsTap, which posts nothing and reads the current screen size on each
 * call.
 */
#include "game/combat/InputManager.h"

#include "game/core/ObserverCenter.h"
#include "game/core/SceneLoader.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace {

constexpr const char* kTapKeys[] = {"Right", "D", "d", "Left", "A", "a"};

}  // namespace

int InputManager::KeySide(const char* name) {
  const std::string_view key(name);
  if (key == "Right" || key == "D" || key == "d") return 1;
  if (key == "Left" || key == "A" || key == "a") return -1;
  return 0;
}

bool InputManager::InSettingsCorner(engine::Vec2 position, float w, float h) {
  // On a 1300 x 650 screen the corner begins beyond x 1000 and y 500; both must be exceeded.
  return static_cast<double>(position.x) > static_cast<double>(w) / 1.3 &&
         static_cast<double>(position.y) > static_cast<double>(h) / 1.3;
}

bool InputManager::PointerPressIsTap() {
  if (!input::Input::GetMouseButtonDown(0) || engine::Time::paused() || ui::EventSystem::PointerOverInterface())
    return false;
  const auto w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  return !InSettingsCorner(input::Input::mousePosition(), w, h);
}

void InputManager::Awake() {
  instance = this;
  width = static_cast<float>(engine::Screen::width());
  height = static_cast<float>(engine::Screen::height());
}

void InputManager::OnDestroy() {
  // A later manager may already have taken the slot, so only the current holder clears it.
  if (instance.get() == this) instance = nullptr;
}

void InputManager::Update() {
  if (SceneLoader::Busy()) return;
  bool postedRight = false, postedLeft = false;
  auto post = [&](int side) {
    bool& posted = side > 0 ? postedRight : postedLeft;
    if (posted) return;
    ObserverCenter::GetInstance().PostMessage("OnInput", side);
    posted = true;
  };
  for (const input::Touch& touch : input::Input::touches()) {
    if (touch.phase != input::TouchPhase::Began || ui::EventSystem::TouchOverInterface(touch.fingerId)) continue;
    // Returning here also skips the touches after this one and the keys; a side posted earlier in
    // the loop stands.
    if (InSettingsCorner(touch.position, width, height)) return;
    post(touch.position.x > width * 0.5f ? 1 : -1);
  }
  for (const char* key : kTapKeys) {
    if (input::Input::GetKeyDown(key)) post(KeySide(key));
  }
}
