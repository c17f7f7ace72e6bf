/*
 * Plays one keyframed clip at a time by handing interpolated values to setter callbacks. Play
 * picks a clip by name, rewinds the clock and applies the first pose; Update then advances the
 * clock and applies again until the clip's length is reached. The current clip is held by name and
 * looked up on each use, so adding clips between updates leaves no stale pointer.
 */
#include "platform/ui/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace ui {

float AnimationTrack::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (time <= b.time) {
      const float span = b.time - a.time;
      // Keys (0, 0) and (0.3, 1) at time 0.15 give 0 + 1 * 0.15 / 0.3 = 0.5.
      return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
    }
  }
  return keys.back().value;
}

void Animator::AddClip(AnimationClip clip) {
  for (auto& c : clips_) {
    if (c.name == clip.name) {
      c = std::move(clip);
      return;
    }
  }
  clips_.push_back(std::move(clip));
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

bool Animator::Play(std::string_view name) {
  const AnimationClip* clip = Find(name);
  if (!clip) {
    engine::Debug::LogWarning("animator on " + gameObject().name() + " has no state " + std::string(name));
    return false;
  }
  current_ = clip->name;
  time_ = 0;
  // A clip without length never counts as playing: its pose is applied once, here, and IsDone is
  // true at once.
  playing_ = clip->length > 0;
  Apply(*clip, playing_ ? 0 : clip->length);
  return true;
}

float Animator::normalizedTime() const {
  const AnimationClip* clip = Find(current_);
  // Gives 0 before any clip was started and 1 after one has ended.
  if (!clip || !playing_ || clip->length <= 0) return current_.empty() ? 0 : 1;
  return time_ / clip->length;
}

void Animator::Update() {
  if (!playing_) return;
  const AnimationClip* clip = Find(current_);
  if (!clip) {
    playing_ = false;
    return;
  }
  time_ += updateMode == UpdateMode::UnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  // Clamping makes the last pose land exactly on the clip's end, however long the frame was.
  // Clearing playing_ before Apply lets a setter call Play and keep the new clip running.
  if (time_ >= clip->length) {
    time_ = clip->length;
    playing_ = false;
  }
  Apply(*clip, time_);
}

const AnimationClip* Animator::Find(std::string_view name) const {
  for (const auto& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void Animator::Apply(const AnimationClip& clip, float time) const {
  for (const auto& track : clip.tracks) {
    if (track.apply && !track.keys.empty()) track.apply(track.Evaluate(time));
  }
}

}  // namespace ui
