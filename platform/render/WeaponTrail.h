#pragma once
// The fading ribbon a swung blade leaves: each frame while active it records where its object
// (the grip end) and its tip are, and draws the band swept between the recent records, smoothed
// between frames, brightest at the newest and fading to nothing at `lifetime` seconds of game
// time (so slow motion stretches it and a pause freezes it). It keeps at most kSamples records
// in a fixed ring, so recording never allocates.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/BlendMode.h"
#include "platform/render/GlowMesh.h"

namespace engine {
class GameObject;
}

namespace render {

class WeaponTrail : public engine::Component {
 public:
  static constexpr int kSamples = 24;

  WeaponTrail();
  ~WeaponTrail() override;

  // The blade's far end; without it the trail draws nothing.
  engine::Ref<engine::GameObject> tip;
  float lifetime = 0.12f;
  engine::Color color{1, 1, 1, 0.55f};
  BlendMode blend = BlendMode::Additive;
  int sortingOrder = 1;

  // Starts recording afresh; Deactivate stops and forgets what was recorded.
  void Activate();
  void Deactivate();
  bool active() const { return active_; }

  // Records the current grip and tip (the frame does this after every update).
  void Sample();
  int sampleCount() const { return count_; }

  // Appends the ribbon in world space as of game time `now`; returns whether it drew anything.
  bool Build(float now, GlowMesh& out) const;

  bool visible() const { return active_ && count_ >= 2 && isActiveAndEnabled(); }
  static const std::vector<WeaponTrail*>& All();

  void LateUpdate() override;

 private:
  struct Record {
    engine::Vec2 grip, tip;
    float time = 0;
  };
  const Record& At(int age) const;  // 0 newest

  std::array<Record, kSamples> ring_{};
  int head_ = 0, count_ = 0;
  bool active_ = false;
};

}  // namespace render
