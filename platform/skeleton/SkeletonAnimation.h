#pragma once
// The component that gives a scene object a skeleton: it owns a Skeleton and its AnimationState
// and advances the state each frame by game time × `timeScale` (not while `freeze` is set), which
// fires the animations' events. The pose (bone transforms, keyed attachments and colours) is
// worked out only when someone needs it, through Pose(): drawing does, and so does whoever reads a
// bone and needs it exact; figures nobody looks at cost no posing. An animation that ends leaves
// its final pose in the skeleton whether or not anyone posed its last frame. Without usable data
// it stays empty and every call is a quiet no-op, so a broken resource costs one log line, never
// a crash.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace skeleton {

class SkeletonAnimation : public engine::Component {
 public:
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  // Playback rate of every track (on top of the state's own time scale).
  float timeScale = 1;
  // While set, time does not advance: the pose holds.
  bool freeze = false;
  // Drawn among sprites by this order as a SpriteRenderer's sortingOrder (higher on top).
  int sortingOrder = 0;

  // Builds the skeleton from the data at resource `path`. When the data is missing or malformed
  // it logs one line naming the path and the fault, keeps the skeleton, pose and animations it
  // had (if any) and returns false.
  bool Load(std::string_view path);
  // The same from data already loaded; null data empties the component.
  bool Initialize(std::shared_ptr<const SkeletonData> data);
  bool valid() const { return skeleton_ != nullptr; }

  // Null while empty. For changes (skin, attachments, tint) and set-up reads: its bones hold the
  // pose of the last Pose() call, so read positions through Pose() when they must be current.
  Skeleton* skeleton() { return skeleton_.get(); }
  const Skeleton* skeleton() const { return skeleton_.get(); }
  // Poses the skeleton for the animations' current time, when it has changed since the last call,
  // and returns it; null while empty.
  const Skeleton* Pose() const;
  AnimationState* state() { return state_.get(); }
  const AnimationState* state() const { return state_.get(); }

  // Mirrors the skeleton horizontally.
  void SetFlip(bool flipX);
  bool flip() const { return skeleton_ && skeleton_->flipX; }
  bool HasAnimation(std::string_view name) const;

  // Plays `name` on `track` from now, first clearing every track when `clearFirst` is set. An
  // unknown name or track logs one line naming it and changes nothing (the tracks are not
  // cleared either).
  // Returns the entry, or null.
  TrackEntry* Play(int track, std::string_view name, bool loop, bool clearFirst = false);
  // Queues `name` after the last entry of `track` (delay as AnimationState::AddAnimation).
  TrackEntry* Queue(int track, std::string_view name, bool loop, float delay);
  void ClearTracks();
  // The animation playing on `track`, or "" when none.
  std::string_view CurrentName(int track = 0) const;

  void Update() override;

 private:
  bool Known(std::string_view name) const;

  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  // What the pose was worked out for (a cache, hence mutable): the state's change count, and
  // whether something else (mirroring, new data) has changed since.
  mutable unsigned long posedChanges_ = 0;
  mutable bool poseStale_ = true;
};

}  // namespace skeleton
