#pragma once
// Game clock. `time` and `deltaTime` follow the time scale (0 pauses them); the unscaled values
// always follow the real frame step. Values are seconds since the engine started.
namespace engine {

class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float timeScale();
  // Sets the scale applied to game time from the next frame on; negative values become 0.
  static void SetTimeScale(float scale);
  static int frameCount();
  // Exact (double) clocks, for schedulers that must not drift.
  static double timeExact();
  static double unscaledTimeExact();
};

}  // namespace engine
