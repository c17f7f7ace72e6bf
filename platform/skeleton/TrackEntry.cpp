/*
 * Maps a track's clock to a position inside its animation, and puts an entry back to its defaults
 * so that it can be reused.
 */
#include "platform/skeleton/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace skeleton {

float TrackEntry::AnimationTimeAt(float time) const {
  const float duration = animation->duration;
  // With a duration of 2, time 5 gives 1 when looping and 2 otherwise; negative times give 0.
  if (loop && duration > 0) return std::fmod(std::max(time, 0.0f), duration);
  return std::clamp(time, 0.0f, duration);
}

void TrackEntry::Reset() {
  animation = nullptr;
  trackIndex = 0;
  loop = false;
  trackTime = 0;
  timeScale = 1;
  endTime = std::numeric_limits<float>::infinity();
  delay = 0;
  onStart = nullptr;
  onComplete = nullptr;
  onEnd = nullptr;
  onEvent = nullptr;
  next_ = nullptr;
  started_ = false;
  eventsUpTo_ = -1;
}

}  // namespace skeleton
