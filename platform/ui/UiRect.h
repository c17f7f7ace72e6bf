#pragma once
// Where an interface element sits inside its parent's rectangle.
//
// The anchors are two points of the parent's rectangle given as fractions of it (0,0 its bottom
// left, 1,1 its top right). The element's size is the span between the anchors plus `sizeDelta`
// (canvas units): with both anchors at one point `sizeDelta` is simply the size; with anchors at
// (0,0) and (1,1) and a `sizeDelta` of 0 the element fills its parent, and (-20,-20) insets it by
// 10 units on every side. The `pivot` (a fraction of the element's own rectangle) is put at the
// point of the anchors' box at the same fraction, moved by `anchoredPosition` (canvas units).
// The object's local scale grows the element about its pivot and its local rotation turns it
// about the pivot (counterclockwise for a positive angle), children included; its position is
// not used by the interface. An object below a canvas without a UiRect fills its parent.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace ui {

struct RectLayout {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 anchoredPosition;
  engine::Vec2 sizeDelta{100, 100};
};

// A laid-out rectangle in pixels and how many pixels one canvas unit measures inside it.
struct LayoutFrame {
  Rect rect;
  engine::Vec2 unitsToPixels{1, 1};
};

// The frame of an element laid out by `layout` in `parent`, grown by `scale` about its pivot.
LayoutFrame Place(const LayoutFrame& parent, const RectLayout& layout, engine::Vec2 scale = {1, 1});

class UiRect : public engine::Component, public RectLayout {
 public:
  // Both anchors and the pivot at `corner` (a fraction of the parent), `size` units large, moved
  // by `offset` units: corner (0,0) with offset (20,20) keeps it 20 units off the bottom left
  // corner, corner (1,0) with offset (-20,20) as far off the bottom right one.
  void PinTo(engine::Vec2 corner, engine::Vec2 size, engine::Vec2 offset = {});
  // Anchors at the parent's corners, inset by `inset` units on every side.
  void Stretch(float inset = 0);
};

}  // namespace ui
