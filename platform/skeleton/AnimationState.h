#pragma once
// Plays animations on numbered tracks and poses a skeleton with them. Higher tracks are applied
// after lower ones and win where both key a property. Nothing is mixed: a new animation takes
// over at once, and properties it does not key keep their last pose.
//
// Notifications (start, event, complete, end) go first to the entry's own listener and then to
// the state's. They are delivered after the state has finished changing, so a listener may set
// or clear animations, including on its own track. An entry that starts during Update has its
// start delivered before the state decides whether it has already reached its end time, so a
// start listener can still extend it.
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

  // The skeleton that keeps the pose of entries leaving their tracks. Posing is left to whoever
  // draws, so without this an entry that ends between two Apply calls would leave whatever pose
  // was last applied instead of its final one. When set, an entry that reaches its end time, is
  // replaced or is cleared first poses this skeleton at the time it left. Null turns it off; a
  // skeleton built from other data is refused with one log line.
  void HoldPosesIn(Skeleton* skeleton);
  // Grows whenever the pose Apply would give may have changed (time, tracks, held poses), so a
  // caller can skip posing when it has not.
  unsigned long changes() const { return changes_; }

  TrackEntry::Listener onStart, onComplete, onEnd;
  TrackEntry::EventListener onEvent;

  // Replaces whatever plays or waits on `track` with the named animation, starting now.
  // Returns the new entry, or null (with one log line, nothing changed) when the name or track
  // is unknown.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  // Queues the named animation after the last entry of `track`. A positive `delay` counts from
  // that entry's start; zero or less counts from its end (its duration plus `delay`; for a
  // looping entry that is already playing, the end of its current loop). On an empty track the
  // entry starts after `delay` seconds. Null and a log line on unknown names.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
  // Ends the entry of `track` and drops what waits there; the pose is left as it is (the entry's
  // pose at its current time, in the skeleton given to HoldPosesIn).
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
  Skeleton* holder_ = nullptr;
  unsigned long changes_ = 0;

  const Animation* Lookup(int track, std::string_view name, const char* operation) const;
  TrackEntry* NewEntry(int track, const Animation* animation, bool loop);
  void Begin(TrackEntry* entry);
  void End(TrackEntry* entry);
  void DropQueue(TrackEntry* first);
  // Returns whether the track's entry started in this step (its end is then decided by EndFinished
  // once its start has been delivered).
  bool AdvanceTrack(int track, float dt);
  void EndFinished(int track);
  void Collect(TrackEntry* entry, float to);
  void Drain();
  void Deliver(const Note& note);
};

}  // namespace skeleton
