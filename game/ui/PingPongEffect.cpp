/*
 * Sets the object's scale each frame from a triangle wave over unscaled time.
 */
#include "game/ui/PingPongEffect.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

float PingPongEffect::PingPong(float t, float length) {
  if (length <= 0) return 0;
  const float period = 2 * length;
  float r = std::fmod(t, period);
  // fmod keeps the sign of t, so a negative remainder is moved into the period.
  if (r < 0) r += period;
  // With length 2, t = 3 gives 2 - |3 - 2| = 1, on the way back down.
  return length - std::fabs(r - length);
}

void PingPongEffect::Update() {
  const float p = PingPong(engine::Time::unscaledTime() * speed / 10, strength / 10);
  transform().SetLocalScale({1 + p, 1 + p, 1 + p});
}
