/*
 * Sums decaying noise offsets and writes them over a remembered rest position once per frame.
 * Shake queues an entry, LateUpdate ages, drops and sums the entries, and Settle restores the rest
 * when none remain. Between frames the local position should equal rest_ + offset_; a difference
 * is taken as a move made elsewhere and folded into rest_.
 */
#include "platform/render/CameraShake.h"

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace render {
namespace {

constexpr ShakePreset kPresets[] = {
    {0.35f, 0.40f, 22.0f},  // 0: heavy
    {0.10f, 0.15f, 30.0f},  // 1: miss
};

// A repeatable value in [-1, 1] for lattice point `i` of stream `seed`.
float Lattice(uint32_t seed, int32_t i) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(i) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
}

// Smooth value noise: lattice values eased into each other.
float Noise(uint32_t seed, float x) {
  const float base = std::floor(x);
  const auto i = static_cast<int32_t>(base);
  const float t = x - base;
  // The easing has zero slope at both ends, so motion passes through each lattice point without a
  // kink.
  const float ease = t * t * (3 - 2 * t);
  return engine::mathf::Lerp(Lattice(seed, i), Lattice(seed, i + 1), ease);
}

}  // namespace

std::span<const ShakePreset> CameraShake::Presets() { return kPresets; }

void CameraShake::Shake(int preset) {
  if (preset < 0 || preset >= static_cast<int>(Presets().size())) {
    engine::Debug::LogWarning("camera shake preset " + std::to_string(preset) + " does not exist on " +
                              gameObject().name());
    return;
  }
  // Only the first shake records the rest: during an overlap the local position already includes
  // offset_, which would become permanent.
  if (running_.empty()) {
    rest_ = transform().localPosition();
    offset_ = {};
  }
  running_.push_back({Presets()[static_cast<size_t>(preset)], 0, nextSeed_});
  nextSeed_ += 2;  // each shake takes two noise streams, one per axis
  started_.push_back(preset);
}

engine::Vec3 CameraShake::Sum() const {
  engine::Vec3 sum;
  for (const Running& r : running_) {
    // Heavy at 0.2 s of its 0.40 s: left is 0.5, so amplitude is 0.35 * 0.25 = 0.0875.
    const float left = 1 - r.elapsed / r.preset.duration;
    const float amplitude = r.preset.magnitude * left * left;
    const float x = r.elapsed * r.preset.frequency;
    sum += engine::Vec3(Noise(r.seed, x), Noise(r.seed + 1, x), 0) * amplitude;
  }
  return sum;
}

void CameraShake::LateUpdate() {
  if (running_.empty()) return;
  engine::Transform& t = transform();
  // Someone else moved the object during the shake: keep their move as the new rest.
  if (t.localPosition() != rest_ + offset_) rest_ = t.localPosition() - offset_;
  const float dt = engine::Time::unscaledDeltaTime();
  for (Running& r : running_) r.elapsed += dt;
  // Expired shakes must go before Sum: past its duration left turns negative, and its square would
  // make the shake grow again.
  std::erase_if(running_, [](const Running& r) { return r.elapsed >= r.preset.duration; });
  if (running_.empty()) {
    Settle();
    return;
  }
  offset_ = Sum();
  t.SetLocalPosition(rest_ + offset_);
}

void CameraShake::OnDisable() {
  if (running_.empty()) return;
  // A move made since the last LateUpdate would otherwise be lost when Settle writes rest_.
  if (transform().localPosition() != rest_ + offset_) rest_ = transform().localPosition() - offset_;
  running_.clear();
  Settle();
}

void CameraShake::Settle() {
  offset_ = {};
  transform().SetLocalPosition(rest_);
}

}  // namespace render
