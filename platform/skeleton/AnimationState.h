#pragma once
// Plays animations on numbered tracks and poses a skeleton with them. Higher tracks are applied
// after lower ones and win where both key a property. Nothing is mixed: a new animation takes
// over at once, and properties it does not key keep their last pose.
//
// Notifications (start, event, complete, end) go first to the entry's own listener and then to
// the state's. They are delivered after the state has finished changing, so a listener may set
// or clear animations, including on its own track.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/TrackEntry.h"

namespace skeleton {

class Skeleton;

class AnimationState {
 public:
  static constexpr int kMaxTracks = 8;

  // `data` must not be null; the state only plays animations of this data.
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Multiplies every track's time advance.
  float timeScale = 1;
  // While set, Update does not advance time (Apply still poses the current frame).
  bool freeze = false;

  TrackEntry::Listener onStart, onComplete, onEnd;
  TrackEntry::EventListener onEvent;

  // Replaces whatever plays or waits on `track` with the named animation, starting now.
  // Returns the new entry, or null (with one log line, nothing changed) when the name or track
  // is unknown.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  // Queues the named animation after the last entry of `track`. A positive `delay` counts from
  // that entry's start; zero or less counts from its end (its duration plus `delay`). On an
  // empty track the entry starts after `delay` seconds. Null and a log line on unknown names.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
  // Ends the entry of `track` and drops what waits there; the pose is left as it is.
  void ClearTrack(int track);
  void ClearTracks();
  // The entry playing on `track`, or null.
  TrackEntry* GetCurrent(int track) const;

  // Advances time by `dt` seconds and delivers the notifications it causes.
  void Update(float dt);
  // Poses `skeleton` (which must be built from the same data) with every track.
  void Apply(Skeleton& skeleton) const;

  const SkeletonData& data() const { return *data_; }

 private:
  enum class NoteKind { Start, Event, Complete, End };
  struct Note {
    NoteKind kind;
    TrackEntry* entry;
    Event event;
  };

  std::shared_ptr<const SkeletonData> data_;
  std::array<TrackEntry*, kMaxTracks> tracks_{};
  std::vector<std::unique_ptr<TrackEntry>> pool_;
  std::vector<TrackEntry*> free_;
  std::vector<TrackEntry*> retired_;
  std::vector<Note> notes_;
  bool draining_ = false;
  mutable bool warnedForeign_ = false;

  const Animation* Lookup(int track, std::string_view name, const char* operation) const;
  TrackEntry* NewEntry(int track, const Animation* animation, bool loop);
  void Begin(TrackEntry* entry);
  void End(TrackEntry* entry);
  void DropQueue(TrackEntry* first);
  void AdvanceTrack(int track, float dt);
  void Collect(TrackEntry* entry, float to);
  void Drain();
  void Deliver(const Note& note);
};

}  // namespace skeleton
