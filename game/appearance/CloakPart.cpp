/*
 * Moves a cape node a share of the remaining gap towards its rest point each frame, so it trails
 * what it follows.
 */
#include "game/appearance/CloakPart.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace {

// Rises from 0 to `length` and falls back, over and over.
float PingPong(float t, float length) {
  const float m = std::fmod(std::max(t, 0.0f), 2 * length);
  return m <= length ? m : 2 * length - m;
}

}  // namespace

engine::Vec3 CloakPart::Target() const {
  const engine::GameObject* followed = parent.get();
  if (!followed) return transform().position();
  const engine::GameObject* cape = cloak.get();
  const float facing = cape ? cape->transform().localScale().x : 1.0f;
  // Climbs from 0 to 0.04 in 0.8 seconds and falls back in the next 0.8; the facing does not
  // mirror it.
  const float sway = PingPong(engine::Time::time() / 20, 0.04f);
  return followed->transform().position() + engine::Vec3{sway - facing * offset.x, offset.y, 0};
}

void CloakPart::Update() {
  if (!parent.get()) return;
  if (const engine::GameObject* cape = cloak.get(); cape && !cape->activeInHierarchy()) return;
  const engine::Vec3 here = transform().position();
  const engine::Vec3 target = Target();
  // Capped at 1 so a long frame lands on the target, not beyond it.
  const float k = std::min(engine::Time::deltaTime() * 30, 1.0f);
  transform().SetPosition(here + (target - here) * k);
}
