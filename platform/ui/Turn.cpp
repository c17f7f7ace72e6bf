#include "platform/ui/Turn.h"

#include "platform/engine/PortableMath.h"

namespace ui {

Turn Turn::Then(float degrees, engine::Vec2 pivot) const {
  if (degrees == 0) return *this;
  const float radians = degrees * 3.14159265358979f / 180;
  // What a tap hits goes by this turn, and a replay's taps must hit the same on every build.
  float s, c;
  engine::portable::SinCos(radians, s, c);
  // The further turn alone: p -> R(p - pivot) + pivot.
  const engine::Vec2 own{pivot.x - (c * pivot.x - s * pivot.y), pivot.y - (s * pivot.x + c * pivot.y)};
  Turn out;
  out.cos = cos * c - sin * s;
  out.sin = sin * c + cos * s;
  out.shift = Apply(own);
  return out;
}

}  // namespace ui
