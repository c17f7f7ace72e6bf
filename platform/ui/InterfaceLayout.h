#pragma once
// The interface as it stands on the screen: every active object below a canvas with its
// rectangle in pixels and what its canvas groups make of it, in drawing order. Drawing and the
// pointer both read this, so what is pressed is what is seen.
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Turn.h"

namespace engine {
class GameObject;
}

namespace ui {

struct LaidOutElement {
  engine::GameObject* object = nullptr;  // valid until objects are created or destroyed
  Rect rect;                             // pixels, origin bottom left
  engine::Vec2 unitsToPixels{1, 1};      // pixels per canvas unit here (font sizes, insets)
  float alpha = 1;                       // the product of the canvas groups on it and above it
  bool interactable = true;              // no canvas group on it or above it forbids interaction
  bool raycastable = true;               // no canvas group on it or above it lets the pointer through
  bool blocksPointer = false;            // it carries a canvas group that catches the pointer
  Turn turn;                             // its own turn and those above it move `rect`'s points
  // Whether the point (pixels) is on the element as it stands turned.
  bool Holds(engine::Vec2 p) const { return rect.Contains(turn.Undo(p)); }
};

// Every active object below an active canvas on a width × height screen, in drawing order:
// canvases by sorting order (ties in hierarchy order), then each canvas's objects in hierarchy
// order, a parent before its children. Later elements draw over earlier ones.
std::vector<LaidOutElement> LayOutInterface(int width, int height);
// The same into `out` (cleared first, its capacity kept): a renderer lays out every frame.
void LayOutInterface(int width, int height, std::vector<LaidOutElement>& out);

// The rectangle of `object` on a width × height screen, active or not, before any turn; nothing
// when no canvas is above it (or on it).
std::optional<Rect> ScreenRectOf(const engine::GameObject& object, int width, int height);

}  // namespace ui
