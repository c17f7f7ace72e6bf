#pragma once
// A pulse: the object's scale swings between 1 and 1 + strength / 10, at a pace set by `speed`,
// in real time so that it keeps pulsing while the game is paused.
#include "platform/engine/Component.h"

class PingPongEffect : public engine::Component {
 public:
  float speed = 1;
  float strength = 1;

  void Update() override;
  // Mathf-style ping-pong: t bounced between 0 and length.
  static float PingPong(float t, float length);
};
