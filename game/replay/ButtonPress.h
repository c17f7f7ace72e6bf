#pragma once
// Pressing a button without a touch, as headless scripts do, by object path or at a point. The
// press goes into the running replay's log, so a scripted run plays back too.
#include <string>

#include "platform/engine/Math.h"

enum class PressResult { Pressed, NoButton, NotPressable };

// Presses the button at `path` (names from the scene root, see engine::GameObject::Find).
PressResult PressButton(const std::string& path);
// Presses the topmost button at `position` (pixels, origin bottom left), as a tap there would.
PressResult PressButtonAt(engine::Vec2 position);
