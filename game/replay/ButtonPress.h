#pragma once
// Pressing a button without a touch, as headless scripts do, by object path or at a point. The
// press goes into the running replay's log, so a scripted run plays back too.
#include <string>

#include "platform/engine/Math.h"

#include <functional>

namespace ui {
class Button;
}

enum class PressResult { Pressed, NoButton, NotPressable };

// While set, asked before each press whether `button` may be pressed now (a watched run leaves
// the watcher only its own controls); a refusal reads as NotPressable.
inline std::function<bool(const ui::Button& button)> pressAllowed;

// Presses the button at `path` (names from the scene root, see engine::GameObject::Find).
PressResult PressButton(const std::string& path);
// Presses the topmost button at `position` (pixels, origin bottom left), as a tap there would.
PressResult PressButtonAt(engine::Vec2 position);
