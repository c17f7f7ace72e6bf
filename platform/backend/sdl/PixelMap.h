#pragma once
// A 2D affine map, used to carry points from an object's space through the camera to renderer
// pixels (origin top left, y down): x' = a x + c y + tx, y' = b x + d y + ty.
#include "platform/engine/Math.h"

namespace backend::sdl {

struct PixelMap {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  engine::Vec2 Apply(engine::Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The map that applies `inner` first, then this one.
  PixelMap After(const PixelMap& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  // Scales by `scale` and flips y (y up becomes y down), then moves the origin to (x, y).
  static PixelMap FlipY(float scale, float x, float y) { return {scale, 0, 0, -scale, x, y}; }
};

}  // namespace backend::sdl
