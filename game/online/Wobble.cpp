/*
 * Tilt and scale are pure functions of the game time and no state is kept, so objects wobbled in
 * the same frame move in step.
 */
#include "game/online/Wobble.h"

#include "game/ui/PingPongEffect.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

// There and back is 20 units at 30 a second, so a swing takes about 0.67 s.
float Wobble::Rotation(float time) { return PingPongEffect::PingPong(time * 30, 10) - 5; }

float Wobble::Scale(float time) { return 0.95f + PingPongEffect::PingPong(time * 0.5f, 0.1f); }

void Wobble::Apply(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  if (!o) return;
  const float t = engine::Time::time();
  const float s = Scale(t);
  o->transform().SetLocalRotation(Rotation(t));
  o->transform().SetLocalScale({s, s, 1});
}

void Wobble::Rest(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  if (!o) return;
  o->transform().SetLocalRotation(0);
  o->transform().SetLocalScale({1, 1, 1});
}
