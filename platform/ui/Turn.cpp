/*
 * Folds a further rotation about a pivot into an existing turn, giving one rotation and one shift
 * for both.
 */
#include "platform/ui/Turn.h"

#include <cmath>

namespace ui {

Turn Turn::Then(float degrees, engine::Vec2 pivot) const {
  if (degrees == 0) return *this;
  const float radians = degrees * 3.14159265358979f / 180;
  const float c = std::cos(radians), s = std::sin(radians);
  // The further turn alone: p -> R(p - pivot) + pivot.
  const engine::Vec2 own{pivot.x - (c * pivot.x - s * pivot.y), pivot.y - (s * pivot.x + c * pivot.y)};
  Turn out;
  out.cos = cos * c - sin * s;
  out.sin = sin * c + cos * s;
  // The further turn acts on a point first, so its shift must pass through this one.
  out.shift = Apply(own);
  return out;
}

}  // namespace ui
