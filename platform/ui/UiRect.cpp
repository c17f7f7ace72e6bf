/*
 * Resolves anchors, given as fractions, and sizes, given in canvas units, into a pixel rectangle
 * within the parent's; the two setters fill in common layouts.
 */
#include "platform/ui/UiRect.h"

namespace ui {

LayoutFrame Place(const LayoutFrame& parent, const RectLayout& l, engine::Vec2 scale) {
  const Rect& p = parent.rect;
  const engine::Vec2 u = parent.unitsToPixels;
  const float boxX = p.x + l.anchorMin.x * p.width, boxY = p.y + l.anchorMin.y * p.height;
  const float boxW = (l.anchorMax.x - l.anchorMin.x) * p.width, boxH = (l.anchorMax.y - l.anchorMin.y) * p.height;
  const float pivotX = boxX + l.pivot.x * boxW + l.anchoredPosition.x * u.x;
  const float pivotY = boxY + l.pivot.y * boxH + l.anchoredPosition.y * u.y;
  const float w = (boxW + l.sizeDelta.x * u.x) * scale.x, h = (boxH + l.sizeDelta.y * u.y) * scale.y;
  // Measuring the edges from the pivot keeps it still under scale: with the pivot point at x 100,
  // pivot 0.5 and width 100 scaled by 2, w is 200 and the left edge 0.
  return {{pivotX - l.pivot.x * w, pivotY - l.pivot.y * h, w, h}, {u.x * scale.x, u.y * scale.y}};
}

void UiRect::PinTo(engine::Vec2 corner, engine::Vec2 size, engine::Vec2 offset) {
  anchorMin = anchorMax = pivot = corner;
  sizeDelta = size;
  anchoredPosition = offset;
}

void UiRect::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {};
  // The centred pivot splits the loss evenly between opposite sides.
  sizeDelta = {-2 * inset, -2 * inset};
}

}  // namespace ui
