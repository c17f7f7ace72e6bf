#pragma once
// How the turns of an interface element and the elements above it move its points: a rotation
// and then a shift, in screen pixels (origin bottom left, so a positive angle turns
// counterclockwise). Elements are laid out unturned; drawing moves their corners by their turn
// and the pointer is moved back by it before it is tested against their rectangles.
#include "platform/engine/Math.h"

namespace ui {

struct Turn {
  float cos = 1, sin = 0;
  engine::Vec2 shift;

  bool turned() const { return sin != 0 || cos != 1; }
  engine::Vec2 Apply(engine::Vec2 p) const { return {cos * p.x - sin * p.y + shift.x, sin * p.x + cos * p.y + shift.y}; }
  engine::Vec2 Undo(engine::Vec2 p) const {
    const engine::Vec2 q = p - shift;
    return {cos * q.x + sin * q.y, cos * q.y - sin * q.x};
  }
  // This turn after a further one by `degrees` about `pivot` (a point before this turn).
  Turn Then(float degrees, engine::Vec2 pivot) const;
};

}  // namespace ui
