#pragma once
// One named animation: keyed timelines for bones (rotate, translate, scale), for slots
// (attachment, colour) and a list of events. Rotation keys are degrees added to the bone's setup
// rotation, translation keys are added to its setup position and scale keys multiply its setup
// scale. Values are interpolated linearly as written (no wrapping of angles).
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace skeleton {

class Skeleton;

// Shape of the segment from one key to the next.
enum class Curve { Linear, Stepped, EaseIn, EaseOut, EaseInOut };

struct FloatKey {
  float time = 0;
  float value = 0;
  Curve curve = Curve::Linear;
};

struct Vec2Key {
  float time = 0;
  engine::Vec2 value;
  Curve curve = Curve::Linear;
};

struct ColorKey {
  float time = 0;
  engine::Color value;
  Curve curve = Curve::Linear;
};

struct AttachmentKey {
  float time = 0;
  int name = -1;  // interned attachment name, or -1 to clear the slot
  Curve curve = Curve::Stepped;  // attachments always switch at the key
};

struct BoneTimeline {
  int bone = 0;
  std::vector<FloatKey> rotate;
  std::vector<Vec2Key> translate;
  std::vector<Vec2Key> scale;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<AttachmentKey> attachment;
  std::vector<ColorKey> color;
};

struct EventKey {
  float time = 0;
  int event = 0;  // index into SkeletonData::events
  int intValue = 0;
};

class Animation {
 public:
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<EventKey> events;  // sorted by time

  // Poses `skeleton` at `time` (seconds, clamped to the keys). Only keyed properties change.
  void Apply(Skeleton& skeleton, float time) const;
};

// Eased fraction 0..1 of a segment for the given curve.
float ApplyCurve(Curve curve, float t);

}  // namespace skeleton
