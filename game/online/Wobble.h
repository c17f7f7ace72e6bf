#pragma once
// The wobble of a highlighted leaderboard row or reward band, in game time: a tilt swinging
// between -5 and 5 degrees and a scale breathing between 0.95 and 1.05.
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class Wobble {
 public:
  static float Rotation(float time);
  static float Scale(float time);
  // Sets the object's tilt and scale for this frame's game time.
  static void Apply(const engine::Ref<engine::GameObject>& object);
  // No tilt, scale 1.
  static void Rest(const engine::Ref<engine::GameObject>& object);
};
