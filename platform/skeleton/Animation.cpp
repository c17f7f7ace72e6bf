/*
 * Samples keyed timelines at a given time and writes the values into a skeleton's bones and slots.
 * Each Sample overload asks Locate for the key in force and the eased fraction towards the next
 * one, then blends component by component. Apply keeps no state between calls and writes only
 * properties that have keys, so animations applied in turn overwrite each other just where they
 * share a property.
 */
#include "platform/skeleton/Animation.h"

#include <algorithm>

#include "platform/skeleton/Skeleton.h"

namespace skeleton {

// At t = 0.5 EaseIn gives 0.25, EaseOut 0.75 and EaseInOut 0.5. Stepped stays at 0, which holds
// the earlier key's value until the next key is reached.
float ApplyCurve(Curve curve, float t) {
  switch (curve) {
    case Curve::Linear: return t;
    case Curve::Stepped: return 0;
    case Curve::EaseIn: return t * t;
    case Curve::EaseOut: return 1 - (1 - t) * (1 - t);
    case Curve::EaseInOut: return t * t * (3 - 2 * t);
  }
  return t;
}

namespace {

// Index of the last key at or before `time` (0 when `time` precedes every key), and the eased
// fraction towards the key after it (0 past the last key).
template <class Key>
size_t Locate(const std::vector<Key>& keys, float time, float& fraction) {
  fraction = 0;
  // Needs keys sorted by time. With keys at 0, 1 and 3 and time 1 it finds the key at 3, so the
  // result is index 1. Of several keys at one time, the last listed wins.
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  if (it == keys.begin()) return 0;
  const size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  if (i + 1 < keys.size()) {
    const float span = keys[i + 1].time - keys[i].time;
    if (span > 0) fraction = ApplyCurve(keys[i].curve, (time - keys[i].time) / span);
  }
  return i;
}

// `keys` must not be empty, which Apply checks first.
float Sample(const std::vector<FloatKey>& keys, float time) {
  float f;
  const size_t i = Locate(keys, time, f);
  // Also keeps the last key from reading past the end, since Locate leaves the fraction at 0
  // there.
  if (f <= 0) return keys[i].value;
  return keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

engine::Vec2 Sample(const std::vector<Vec2Key>& keys, float time) {
  float f;
  const size_t i = Locate(keys, time, f);
  if (f <= 0) return keys[i].value;
  const engine::Vec2 a = keys[i].value, b = keys[i + 1].value;
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

engine::Color Sample(const std::vector<ColorKey>& keys, float time) {
  float f;
  const size_t i = Locate(keys, time, f);
  if (f <= 0) return keys[i].value;
  const engine::Color a = keys[i].value, b = keys[i + 1].value;
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace

void Animation::Apply(Skeleton& skeleton, float time) const {
  std::vector<Bone>& bones = skeleton.bones();
  for (const BoneTimeline& tl : this->bones) {
    Bone& bone = bones[static_cast<size_t>(tl.bone)];
    const BoneData& setup = *bone.data;
    // Built from the setup pose, not the current one, so applying the same time twice does not add
    // up.
    if (!tl.rotate.empty()) bone.rotation = setup.rotation + Sample(tl.rotate, time);
    if (!tl.translate.empty()) {
      const engine::Vec2 t = Sample(tl.translate, time);
      bone.x = setup.x + t.x;
      bone.y = setup.y + t.y;
    }
    if (!tl.scale.empty()) {
      const engine::Vec2 s = Sample(tl.scale, time);
      bone.scaleX = setup.scaleX * s.x;
      bone.scaleY = setup.scaleY * s.y;
    }
  }
  std::vector<Slot>& slots = skeleton.slots();
  for (const SlotTimeline& tl : this->slots) {
    // Before its first key an attachment timeline changes nothing, whereas the other timelines
    // already use their first key's value.
    if (!tl.attachment.empty() && time >= tl.attachment.front().time) {
      float unused;
      const size_t i = Locate(tl.attachment, time, unused);
      if (slots[static_cast<size_t>(tl.slot)].attachmentName != tl.attachment[i].name)
        skeleton.SetAttachment(tl.slot, tl.attachment[i].name);
    }
    if (!tl.color.empty()) slots[static_cast<size_t>(tl.slot)].color = Sample(tl.color, time);
  }
}

}  // namespace skeleton
