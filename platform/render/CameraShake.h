#pragma once
// Shakes its object (normally the camera) by numbered presets: 0 heavy (being struck, lightning,
// blocks), 1 light (a miss). Each shake is a noise offset added to the object's local position
// that decays to nothing over the preset's duration; shakes that overlap add up. The offset runs in
// unscaled time, so slow motion keeps its feel and a pause never leaves the view off-centre. When
// the last shake ends the local position is exactly what it was before (plus any move that others
// made meanwhile).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {

struct ShakePreset {
  float magnitude;  // world units at the start
  float duration;   // seconds
  float frequency;  // noise changes per second
};

class CameraShake : public engine::Component {
 public:
  static constexpr int kHeavy = 0;
  static constexpr int kMiss = 1;
  // The presets by number.
  static std::span<const ShakePreset> Presets();

  // Starts preset `preset`; an unknown number logs one line and changes nothing.
  void Shake(int preset);
  bool isShaking() const { return !running_.empty(); }
  // The offset applied to the local position now (zero when not shaking).
  engine::Vec3 offset() const { return offset_; }
  // The preset numbers of every shake started, oldest first.
  const std::vector<int>& started() const { return started_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Running {
    ShakePreset preset;
    float elapsed;
    uint32_t seed;
  };
  engine::Vec3 Sum() const;
  void Settle();

  std::vector<Running> running_;
  std::vector<int> started_;
  engine::Vec3 rest_;
  engine::Vec3 offset_;
  uint32_t nextSeed_ = 1;
};

}  // namespace render
