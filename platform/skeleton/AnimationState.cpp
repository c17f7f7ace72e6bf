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
    pool_.push_back(std::make_unique<TrackEntry>());
    e = pool_.back().get();
  }
  e->Reset();
  e->animation = animation;
  e->trackIndex = track;
  e->loop = loop;
  e->endTime = loop ? std::numeric_limits<float>::infinity() : animation->duration;
  return e;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const Animation* animation = Lookup(track, name, "SetAnimation");
  if (!animation) return nullptr;
  if (TrackEntry* current = tracks_[static_cast<size_t>(track)]) {
    DropQueue(current->next_);
    current->next_ = nullptr;
    End(current);
  }
  TrackEntry* e = NewEntry(track, animation, loop);
  tracks_[static_cast<size_t>(track)] = e;
  Begin(e);
  Drain();
  return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* animation = Lookup(track, name, "AddAnimation");
  if (!animation) return nullptr;
  TrackEntry* last = tracks_[static_cast<size_t>(track)];
  while (last && last->next_) last = last->next_;
  TrackEntry* e = NewEntry(track, animation, loop);
  if (!last) {
    e->trackTime = -std::max(delay, 0.0f);
    tracks_[static_cast<size_t>(track)] = e;
    if (e->trackTime >= 0) Begin(e);
    Drain();
    return e;
  }
  e->delay = delay > 0 ? delay : std::max(0.0f, last->Duration() + delay);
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
  if (e->started_) notes_.push_back({NoteKind::End, e, {}});
  retired_.push_back(e);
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
  if (freeze || !(dt > 0)) return;
  const float step = dt * timeScale;
  for (int t = 0; t < kMaxTracks; ++t) AdvanceTrack(t, step);
  Drain();
}

void AnimationState::AdvanceTrack(int track, float dt) {
  TrackEntry* e = tracks_[static_cast<size_t>(track)];
  if (!e) return;
  float to = e->trackTime + dt * e->timeScale;
  if (!e->started_) {
    e->trackTime = to;
    if (to < 0) return;
    Begin(e);
  }
  for (int switches = 0; switches < kMaxSwitchesPerStep; ++switches) {
    TrackEntry* next = e->next_;
    if (next && to >= next->delay) {
      Collect(e, next->delay);
      const float excess = to - next->delay;
      e->next_ = nullptr;
      tracks_[static_cast<size_t>(track)] = next;
      End(e);
      Begin(next);
      e = next;
      to = excess;
      continue;
    }
    Collect(e, to);
    e->trackTime = to;
    if (!next && to >= e->endTime) {
      tracks_[static_cast<size_t>(track)] = nullptr;
      End(e);
    }
    return;
  }
  e->trackTime = to;
}

void AnimationState::Collect(TrackEntry* e, float to) {
  const float from = e->eventsUpTo_;
  if (!(to > from)) return;
  e->eventsUpTo_ = to;
  const Animation& anim = *e->animation;
  const float duration = anim.duration;
  auto push = [&](const EventKey& k) {
    notes_.push_back({NoteKind::Event, e, {&data_->events[static_cast<size_t>(k.event)], k.intValue, k.time}});
  };
  if (!e->loop || duration <= 0) {
    for (const EventKey& k : anim.events)
      if (k.time > from && k.time <= to) push(k);
    if (from < duration && to >= duration) notes_.push_back({NoteKind::Complete, e, {}});
    return;
  }
  long first = from < 0 ? 0 : static_cast<long>(std::floor(from / duration));
  const long last = static_cast<long>(std::floor(to / duration));
  first = std::max(first, last - kMaxLoopsPerStep);
  for (long cycle = first; cycle <= last; ++cycle) {
    const float base = static_cast<float>(cycle) * duration;
    if (cycle > 0 && base > from && base <= to) notes_.push_back({NoteKind::Complete, e, {}});
    for (const EventKey& k : anim.events) {
      const float at = base + k.time;
      if (at > from && at <= to) push(k);
    }
  }
}

void AnimationState::Drain() {
  if (draining_) return;
  draining_ = true;
  // Listeners may add notes while we deliver; index, because the vector can grow.
  for (size_t i = 0; i < notes_.size(); ++i) {
    const Note note = notes_[i];
    Deliver(note);
  }
  notes_.clear();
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
  if (&skeleton.data() != data_.get()) {
    if (!warnedForeign_)
      engine::Debug::LogError("AnimationState::Apply: the skeleton is built from other data than '" + data_->name +
                              "'; it is not posed");
    warnedForeign_ = true;
    return;
  }
  for (TrackEntry* e : tracks_)
    if (e && e->started_) e->animation->Apply(skeleton, e->AnimationTime());
}

}  // namespace skeleton
