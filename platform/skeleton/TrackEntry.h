#pragma once
// One animation playing (or queued) on a track of an AnimationState. The state owns it; a
// pointer stays valid until the entry's end notification has been delivered (after that the
// entry is recycled for a later animation).
#include <functional>
#include <limits>
#include <string>

#include "platform/skeleton/Animation.h"
#include "platform/skeleton/Event.h"

namespace skeleton {

class TrackEntry {
 public:
  using Listener = std::function<void(TrackEntry&)>;
  using EventListener = std::function<void(TrackEntry&, const Event&)>;

  const Animation* animation = nullptr;
  int trackIndex = 0;
  bool loop = false;
  // Seconds on this entry's clock (scaled by timeScale); negative while a queued entry waits.
  float trackTime = 0;
  float timeScale = 1;
  // Track time at which a non-looping entry ends and leaves its track when nothing is queued.
  // Defaults to the animation's duration (infinite when looping); set it higher to hold the
  // last pose.
  float endTime = std::numeric_limits<float>::infinity();
  // For a queued entry: the previous entry's track time at which this one replaces it.
  float delay = 0;

  Listener onStart, onComplete, onEnd;
  EventListener onEvent;

  // The animation's length in seconds.
  float Duration() const { return animation->duration; }
  // The animation's own time for the current track time (wrapped when looping).
  float AnimationTime() const { return AnimationTimeAt(trackTime); }
  // The same for another track time.
  float AnimationTimeAt(float time) const;
  const std::string& AnimationName() const { return animation->name; }
  // The entry queued to follow this one, or null.
  TrackEntry* next() const { return next_; }

 private:
  friend class AnimationState;
  TrackEntry* next_ = nullptr;
  bool started_ = false;
  float eventsUpTo_ = -1;  // track time up to which events were delivered; <0 before start
  void Reset();
};

}  // namespace skeleton
