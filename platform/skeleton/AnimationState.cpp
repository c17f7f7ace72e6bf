/*
 * Runs a queue of animation entries on each track, turns passing time into notifications and poses
 * a skeleton from the entries that have started. Update advances the tracks, switches to queued
 * entries as their delays pass and records notes through Begin, End and Collect. Drain then
 * delivers the notes to the listeners and only afterwards recycles the retired entries. An entry
 * pointer therefore stays valid during delivery, but after the entry has ended the same object may
 * come back for another animation.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/skeleton/Skeleton.h"

namespace skeleton {

namespace {
// A frame that leaps over more loops than this only reports the last ones.
constexpr long kMaxLoopsPerStep = 64;
// Queued entries whose delays have all passed are switched within one step, up to this many.
constexpr int kMaxSwitchesPerStep = 16;
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  notes_.reserve(64);
  retired_.reserve(16);
  free_.reserve(16);
}

AnimationState::~AnimationState() = default;

// Runs before its callers touch any track, which is what lets a bad name or track number leave
// everything unchanged.
const Animation* AnimationState::Lookup(int track, std::string_view name, const char* operation) const {
  if (track < 0 || track >= kMaxTracks) {
    engine::Debug::LogError(std::string(operation) + ": track " + std::to_string(track) +
                            " is out of range 0.." + std::to_string(kMaxTracks - 1) + "; nothing changed");
    return nullptr;
  }
  const Animation* animation = data_->FindAnimation(name);
  if (!animation)
    engine::Debug::LogError(std::string(operation) + ": skeleton '" + data_->name + "' has no animation '" +
                            std::string(name) + "'; track " + std::to_string(track) + " is unchanged");
  return animation;
}

TrackEntry* AnimationState::NewEntry(int track, const Animation* animation, bool loop) {
  TrackEntry* e;
  if (!free_.empty()) {
    e = free_.back();
    free_.pop_back();
  } else {
    // The pool owns the entries until the state is destroyed, while `free_` only lists those ready
    // for reuse. Holding them by unique_ptr keeps their addresses fixed when the vector grows.
    pool_.push_back(std::make_unique<TrackEntry>());
    e = pool_.back().get();
  }
  e->Reset();
  e->animation = animation;
  e->trackIndex = track;
  e->loop = loop;
  // An infinite end time keeps a loop playing until it is replaced, cleared or given a finite end.
  e->endTime = loop ? std::numeric_limits<float>::infinity() : animation->duration;
  return e;
}

void AnimationState::HoldPosesIn(Skeleton* skeleton) {
  if (skeleton && &skeleton->data() != data_.get()) {
    engine::Debug::LogError("AnimationState::HoldPosesIn: the skeleton is built from other data than '" +
                            data_->name + "'; poses are held as before");
    return;
  }
  // A bare pointer: the skeleton must stay alive until another one or null is given, because End
  // poses it.
  holder_ = skeleton;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const Animation* animation = Lookup(track, name, "SetAnimation");
  if (!animation) return nullptr;
  if (TrackEntry* current = tracks_[static_cast<size_t>(track)]) {
    // The old entry's end is noted before the new entry's start, and listeners hear them in that
    // order. What was queued goes without notes.
    DropQueue(current->next_);
    current->next_ = nullptr;
    End(current);
  }
  TrackEntry* e = NewEntry(track, animation, loop);
  tracks_[static_cast<size_t>(track)] = e;
  Begin(e);
  ++changes_;
  // Outside a listener the start is delivered here, before the caller holds the entry; the state's
  // own onStart receives it.
  Drain();
  return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* animation = Lookup(track, name, "AddAnimation");
  if (!animation) return nullptr;
  TrackEntry* last = tracks_[static_cast<size_t>(track)];
  while (last && last->next_) last = last->next_;
  TrackEntry* e = NewEntry(track, animation, loop);
  ++changes_;
  if (!last) {
    // The wait is stored as negative track time: a delay of 2 gives -2, and AdvanceTrack starts
    // the entry once the time reaches 0.
    e->trackTime = -std::max(delay, 0.0f);
    tracks_[static_cast<size_t>(track)] = e;
    if (e->trackTime >= 0) Begin(e);
    Drain();
    return e;
  }
  float end = last->Duration();
  // A loop has no end of its own: a playing one ends where its current round does.
  if (last->loop && last->started_ && end > 0) end *= std::floor(std::max(last->trackTime, 0.0f) / end) + 1;
  // The delay is measured on the previous entry's track time. For a loop of 2 seconds now at 5,
  // `end` is 2 * (floor(2.5) + 1) = 6. A delay of 0 then gives 6, -0.5 gives 5.5, and 1.5 is taken
  // as it is.
  e->delay = delay > 0 ? delay : std::max(0.0f, end + delay);
  last->next_ = e;
  return e;
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= kMaxTracks) {
    engine::Debug::LogError("ClearTrack: track " + std::to_string(track) + " is out of range; nothing changed");
    return;
  }
  TrackEntry* current = tracks_[static_cast<size_t>(track)];
  if (!current) return;
  DropQueue(current->next_);
  current->next_ = nullptr;
  tracks_[static_cast<size_t>(track)] = nullptr;
  End(current);
  Drain();
}

void AnimationState::ClearTracks() {
  for (int t = 0; t < kMaxTracks; ++t) {
    TrackEntry* current = tracks_[static_cast<size_t>(t)];
    if (!current) continue;
    DropQueue(current->next_);
    current->next_ = nullptr;
    tracks_[static_cast<size_t>(t)] = nullptr;
    End(current);
  }
  // Delivered once after the loop, so listeners find the old entries gone from every track, not
  // just from some.
  Drain();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= kMaxTracks) return nullptr;
  return tracks_[static_cast<size_t>(track)];
}

void AnimationState::Begin(TrackEntry* e) {
  e->started_ = true;
  notes_.push_back({NoteKind::Start, e, {}});
}

void AnimationState::End(TrackEntry* e) {
  // A queued entry that never started is recycled without a word.
  if (e->started_) {
    // The cap stops an overshoot from being posed: with an end time of 1 and a track time of 1.2,
    // the pose held is the one at 1.
    if (holder_) e->animation->Apply(*holder_, e->AnimationTimeAt(std::min(e->trackTime, e->endTime)));
    notes_.push_back({NoteKind::End, e, {}});
  }
  // Not put in `free_` yet, because notes still to be delivered point to it.
  retired_.push_back(e);
  ++changes_;
}

void AnimationState::DropQueue(TrackEntry* first) {
  while (first) {
    TrackEntry* next = first->next_;
    first->next_ = nullptr;
    retired_.push_back(first);
    first = next;
  }
}

void AnimationState::Update(float dt) {
  // Written as a negation so that a NaN step is turned away along with zero and negative ones.
  if (freeze || !(dt > 0)) return;
  ++changes_;
  const float step = dt * timeScale;
  // Remembers which entry began on each track. Comparing pointers after Drain is enough, since
  // retired entries become reusable only when delivery is over, so no listener can be handed the
  // same address for a new entry.
  std::array<TrackEntry*, kMaxTracks> begun{};
  for (int t = 0; t < kMaxTracks; ++t)
    if (AdvanceTrack(t, step)) begun[static_cast<size_t>(t)] = tracks_[static_cast<size_t>(t)];
  Drain();
  // Entries that started in this step end only now that their start listeners have had their say
  // (one that raises the end time keeps its entry), and only if no listener replaced them.
  for (size_t t = 0; t < begun.size(); ++t)
    if (begun[t] && begun[t] == tracks_[t]) EndFinished(static_cast<int>(t));
  Drain();
}

bool AnimationState::AdvanceTrack(int track, float dt) {
  TrackEntry* e = tracks_[static_cast<size_t>(track)];
  if (!e) return false;
  float to = e->trackTime + dt * e->timeScale;
  bool begun = false;
  if (!e->started_) {
    e->trackTime = to;
    // Still waiting. From -0.5 a step of 0.75 gives 0.25, so the entry starts with that quarter
    // second already played.
    if (to < 0) return false;
    Begin(e);
    begun = true;
  }
  for (int switches = 0; switches < kMaxSwitchesPerStep; ++switches) {
    TrackEntry* next = e->next_;
    if (next && to >= next->delay) {
      // The leaving entry reports only what lies before the switch. With a delay of 2, a time of
      // 1.75 and a step of 0.5, it collects up to 2 and the next entry begins with the remaining
      // 0.25.
      Collect(e, next->delay);
      // It leaves at the queued moment, or where it stood when that moment had already passed.
      e->trackTime = std::max(e->trackTime, next->delay);
      const float excess = to - next->delay;
      e->next_ = nullptr;
      tracks_[static_cast<size_t>(track)] = next;
      End(e);
      Begin(next);
      begun = true;
      e = next;
      to = excess;
      continue;
    }
    Collect(e, to);
    e->trackTime = to;
    // With another entry queued, this one stays on the track past its end time until that entry's
    // delay is reached. One that began in this step is left to EndFinished.
    if (!begun && !next && to >= e->endTime) {
      tracks_[static_cast<size_t>(track)] = nullptr;
      End(e);
    }
    return begun;
  }
  // Reached only when the switch limit is used up. The time is kept, but its events are not yet
  // collected; Collect can pick them up later because it counts from `eventsUpTo_`, not from the
  // track time.
  e->trackTime = to;
  return begun;
}

void AnimationState::EndFinished(int track) {
  TrackEntry* e = tracks_[static_cast<size_t>(track)];
  // Tested afresh because a start listener may have raised the end time or queued another entry.
  if (!e || e->next_ || !e->started_ || e->trackTime < e->endTime) return;
  tracks_[static_cast<size_t>(track)] = nullptr;
  End(e);
}

void AnimationState::Collect(TrackEntry* e, float to) {
  const float from = e->eventsUpTo_;
  // Time that stands still or runs backwards reports nothing, and a stretch already covered is not
  // reported twice.
  if (!(to > from)) return;
  e->eventsUpTo_ = to;
  const Animation& anim = *e->animation;
  const float duration = anim.duration;
  auto push = [&](const EventKey& k) {
    notes_.push_back({NoteKind::Event, e, {&data_->events[static_cast<size_t>(k.event)], k.intValue, k.time}});
  };
  // A loop without length is handled here too, which avoids dividing by zero below. Complete is
  // noted once, when the time crosses the duration, after the events up to that moment.
  if (!e->loop || duration <= 0) {
    for (const EventKey& k : anim.events)
      if (k.time > from && k.time <= to) push(k);
    if (from < duration && to >= duration) notes_.push_back({NoteKind::Complete, e, {}});
    return;
  }
  // One round back from the one holding `from`: rounding can put a key at the very end of that
  // round just after `from`. The (from, to] test below keeps every key to one delivery.
  long first = from < 0 ? 0 : std::max(0L, static_cast<long>(std::floor(from / duration)) - 1);
  const long last = static_cast<long>(std::floor(to / duration));
  // A leap from round 0 to round 200 starts at round 136; the rounds before it give neither events
  // nor Complete.
  first = std::max(first, last - kMaxLoopsPerStep);
  for (long cycle = first; cycle <= last; ++cycle) {
    const float base = static_cast<float>(cycle) * duration;
    // With a duration of 2, going from 3.5 to 4.5 visits rounds 0 to 2. A key at 1.75 fires at
    // 3.75, Complete follows at 4, and a key at 0.25 fires at 4.25.
    if (cycle > 0 && base > from && base <= to) notes_.push_back({NoteKind::Complete, e, {}});
    for (const EventKey& k : anim.events) {
      const float at = base + k.time;
      if (at > from && at <= to) push(k);
    }
  }
}

void AnimationState::Drain() {
  // A listener that changes the state lands here during delivery. Returning lets the outer loop
  // pick up its notes in order, without nesting.
  if (draining_) return;
  draining_ = true;
  // Listeners may add notes while we deliver; index, because the vector can grow.
  for (size_t i = 0; i < notes_.size(); ++i) {
    // Copied, since a listener can add notes and so move the vector's storage.
    const Note note = notes_[i];
    Deliver(note);
  }
  notes_.clear();
  // Must follow the delivery loop: resetting an entry earlier would change it under notes that
  // still refer to it.
  for (TrackEntry* e : retired_) {
    e->Reset();
    free_.push_back(e);
  }
  retired_.clear();
  draining_ = false;
}

void AnimationState::Deliver(const Note& note) {
  TrackEntry& e = *note.entry;
  switch (note.kind) {
    case NoteKind::Start:
      if (e.onStart) e.onStart(e);
      if (onStart) onStart(e);
      break;
    case NoteKind::Event:
      if (e.onEvent) e.onEvent(e, note.event);
      if (onEvent) onEvent(e, note.event);
      break;
    case NoteKind::Complete:
      if (e.onComplete) e.onComplete(e);
      if (onComplete) onComplete(e);
      break;
    case NoteKind::End:
      if (e.onEnd) e.onEnd(e);
      if (onEnd) onEnd(e);
      break;
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  // Timelines address bones and slots by index, so they fit only a skeleton built from the very
  // same data object.
  if (&skeleton.data() != data_.get()) {
    if (!warnedForeign_)
      engine::Debug::LogError("AnimationState::Apply: the skeleton is built from other data than '" + data_->name +
                              "'; it is not posed");
    // Limits the error to one line in the state's lifetime, however often Apply is called; the
    // flag is mutable because Apply is const.
    warnedForeign_ = true;
    return;
  }
  // Entries still waiting out a delay are passed over, so they leave the pose alone until they
  // start.
  for (TrackEntry* e : tracks_)
    if (e && e->started_) e->animation->Apply(skeleton, e->AnimationTime());
}

}  // namespace skeleton
