#pragma once
// A small animation player for interface panels: named clips that move properties (alpha,
// scale, position ... anything a setter reaches) along linear keyframes, in game time or in
// unscaled time. One clip plays at a time; Play restarts a clip from its beginning.
//
//   ui::AnimationClip open{"Open", 0.3f, {{{{0, 0}, {0.3f, 1}}, [g](float a) { g->SetAlpha(a); }}}};
//   animator.AddClip(std::move(open));
//   animator.Play("Open");            // then co_await animator, or poll IsPlaying()
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace ui {

// One animated value: keyframes by time, blended linearly and handed to `apply`.
struct AnimationTrack {
  struct Key {
    float time = 0;
    float value = 0;
  };
  std::vector<Key> keys;  // in rising time order
  std::function<void(float)> apply;

  // The value at `time`: the first key's value before it, the last key's after it.
  float Evaluate(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  std::vector<AnimationTrack> tracks;
};

class Animator : public engine::Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };
  // Normal follows game time (stands still while paused); UnscaledTime runs while paused.
  UpdateMode updateMode = UpdateMode::Normal;

  // Adds a clip, replacing one of the same name.
  void AddClip(AnimationClip clip);
  bool HasState(std::string_view name) const;
  // Starts the named clip from its beginning and applies its first pose at once. An unknown name
  // logs one warning and leaves the player as it was; returns whether the clip started.
  bool Play(std::string_view name);
  // The name of the clip last started, empty before any.
  const std::string& currentState() const { return current_; }
  // How far the current clip is, 0 to 1 (1 once it has ended).
  float normalizedTime() const;
  bool IsPlaying() const { return playing_; }
  // True when no clip is running, so that a routine can `co_await animator`.
  bool IsDone() const { return !playing_; }

  void Update() override;

 private:
  const AnimationClip* Find(std::string_view name) const;
  void Apply(const AnimationClip& clip, float time) const;

  std::vector<AnimationClip> clips_;
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace ui
