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
  // The scale game time runs at: 0 while paused, else the scale last set.
  static float timeScale();
  // Sets the scale applied to game time from the next frame on; negative values become 0. While
  // the clock is paused the scale is only kept for the resume: setting it never resumes.
  static void SetTimeScale(float scale);
  // The pause has one owner (the game's settings): it holds game time still above any scale that
  // slow motion, a tutorial or a scene load sets, until the owner resumes it.
  static bool paused();
  static void SetPaused(bool paused);
  static int frameCount();
  // Exact (double) clocks, for schedulers that must not drift.
  static double timeExact();
  static double unscaledTimeExact();

  // The whole clock at one instant. Replays keep the clock their run began at and play back from
  // the same values: sums of single-precision steps onto an absolute time round differently
  // depending on where the clock stands.
  struct Snapshot {
    double time = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    int frameCount = 0;
  };
  static Snapshot Capture();
  // Sets every clock value at once. Call between frames and before anything has been scheduled
  // (delayed calls and waits hold absolute times).
  static void Restore(const Snapshot& clock);
};

}  // namespace engine
