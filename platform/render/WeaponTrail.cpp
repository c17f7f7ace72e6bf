#include "platform/render/WeaponTrail.h"

#include <algorithm>

#include "platform/render/DrawRegistry.h"
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace render {
namespace {

using engine::Vec2;

std::vector<WeaponTrail*>& Registry() {
  static std::vector<WeaponTrail*> trails;
  return trails;
}

// Catmull-Rom through p1 and p2 (p0 and p3 shape the curve), at t in [0, 1].
Vec2 Spline(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

constexpr int kSubdivisions = 4;  // a fast swing covers a wide arc between two frames
constexpr float kInner = 0.35f;   // share of the blade from the grip that the band leaves out

}  // namespace

WeaponTrail::WeaponTrail() {
  Registry().push_back(this);
  DrawRegistry::Add(this, DrawRegistry::Kind::Trail, &sortingOrder);
}

WeaponTrail::~WeaponTrail() {
  std::erase(Registry(), this);
  DrawRegistry::Remove(this);
}

const std::vector<WeaponTrail*>& WeaponTrail::All() { return Registry(); }

void WeaponTrail::Activate() {
  active_ = true;
  count_ = 0;
}

void WeaponTrail::Deactivate() {
  active_ = false;
  count_ = 0;
}

const WeaponTrail::Record& WeaponTrail::At(int age) const {
  return ring_[static_cast<size_t>((head_ - age + kSamples * 2) % kSamples)];
}

void WeaponTrail::Sample() {
  const engine::GameObject* t = tip.get();
  if (!active_ || !t) return;
  const float now = engine::Time::time();
  // Time stands still (a pause, or a second sample in one frame): refresh the newest record.
  if (count_ > 0 && At(0).time >= now) {
    ring_[static_cast<size_t>(head_)] = {transform().position().xy(), t->transform().position().xy(), now};
    return;
  }
  head_ = (head_ + 1) % kSamples;
  ring_[static_cast<size_t>(head_)] = {transform().position().xy(), t->transform().position().xy(), now};
  count_ = std::min(count_ + 1, kSamples);
}

void WeaponTrail::LateUpdate() { Sample(); }

bool WeaponTrail::Build(float now, GlowMesh& out) const {
  // The records still alive, newest first; one more beyond the lifetime lets the tail fade out
  // smoothly instead of popping.
  int live = 0;
  while (live < count_ && now - At(live).time <= lifetime) ++live;
  live = std::min(live + 1, count_);
  if (live < 2 || lifetime <= 0) return false;
  int prev = -1;
  for (int i = 0; i + 1 < live; ++i) {
    const Record& r0 = At(std::max(i - 1, 0));
    const Record& r1 = At(i);
    const Record& r2 = At(i + 1);
    const Record& r3 = At(std::min(i + 2, live - 1));
    for (int s = 0; s < kSubdivisions || (i + 2 == live && s == kSubdivisions); ++s) {
      const float t = static_cast<float>(s) / kSubdivisions;
      const float time = r1.time + (r2.time - r1.time) * t;
      const float fade = std::clamp(1 - (now - time) / lifetime, 0.0f, 1.0f);
      const engine::Color c{color.r, color.g, color.b, color.a * fade * fade};
      const Vec2 gripAt = Spline(r0.grip, r1.grip, r2.grip, r3.grip, t);
      const Vec2 tipAt = Spline(r0.tip, r1.tip, r2.tip, r3.tip, t);
      // The band covers the blade, not the hand: it starts a way up from the grip.
      const int grip = out.Add(gripAt + (tipAt - gripAt) * kInner, {c.r, c.g, c.b, 0});
      out.Add(tipAt, c);
      if (prev >= 0) out.Quad(prev, prev + 1, grip + 1, grip);
      prev = grip;
    }
  }
  return prev >= 0;
}

}  // namespace render
