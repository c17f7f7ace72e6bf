#pragma once
// A rectangle on the screen in pixels, origin at the bottom left (as touches are).
#include "platform/engine/Math.h"

namespace ui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  engine::Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // Left and bottom edges inside, right and top edges outside, so that two rectangles side by
  // side never both hold a point; an empty or inverted rectangle holds nothing.
  bool Contains(engine::Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  bool operator==(const Rect&) const = default;
};

}  // namespace ui
