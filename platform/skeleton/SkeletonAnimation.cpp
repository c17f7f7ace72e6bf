/*
 * Plays animations on one skeleton for a scene object and registers that object for drawing.
 * Update only advances the animation state; Pose does the costly part, applying the state and
 * recomputing the bones when the state's change count differs from the one last posed for or
 * poseStale_ is set. Skeleton and state are created and dropped together, so a check of either one
 * covers both.
 */
#include "platform/skeleton/SkeletonAnimation.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/DrawRegistry.h"
#include "platform/skeleton/SkeletonDataCache.h"

namespace skeleton {

SkeletonAnimation::SkeletonAnimation() {
  render::DrawRegistry::Add(this, render::DrawRegistry::Kind::Skeleton, &sortingOrder);
}

SkeletonAnimation::~SkeletonAnimation() { render::DrawRegistry::Remove(this); }

bool SkeletonAnimation::Load(std::string_view path) {
  std::string error;
  auto data = SkeletonDataCache::Get(path, &error);
  if (!data) {
    engine::Debug::LogError("skeleton animation on '" + gameObject().name() + "': " + error +
                            (skeleton_ ? "; it keeps its current skeleton" : "; the object shows no skeleton"));
    return false;
  }
  return Initialize(std::move(data));
}

bool SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  if (!data || data->bones.empty()) {
    skeleton_.reset();
    state_.reset();
    return false;
  }
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(data);
  state_->HoldPosesIn(skeleton_.get());
  skeleton_->UpdateWorldTransform();
  // A new state's change count may happen to equal the one posed for last, so the flag forces the
  // next Pose() to apply it.
  poseStale_ = true;
  return true;
}

void SkeletonAnimation::SetFlip(bool flipX) {
  // Mirroring does not pass through the state's change count, so it has to mark the pose stale
  // itself. Writing flipX directly through skeleton() does not do that.
  if (!skeleton_ || skeleton_->flipX == flipX) return;
  skeleton_->flipX = flipX;
  poseStale_ = true;
}

bool SkeletonAnimation::HasAnimation(std::string_view name) const {
  return skeleton_ && skeleton_->data().FindAnimation(name) != nullptr;
}

bool SkeletonAnimation::Known(std::string_view name) const {
  if (!skeleton_) return false;
  if (skeleton_->data().FindAnimation(name)) return true;
  engine::Debug::LogError("skeleton '" + skeleton_->data().name + "' on '" + gameObject().name() +
                          "' has no animation '" + std::string(name) + "'; the current animation stays");
  return false;
}

TrackEntry* SkeletonAnimation::Play(int track, std::string_view name, bool loop, bool clearFirst) {
  if (!Known(name)) return nullptr;
  // A track out of range is refused (and logged) by SetAnimation; nothing may be cleared first.
  if (clearFirst && track >= 0 && track < AnimationState::kMaxTracks) state_->ClearTracks();
  return state_->SetAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::Queue(int track, std::string_view name, bool loop, float delay) {
  if (!Known(name)) return nullptr;
  return state_->AddAnimation(track, name, loop, delay);
}

void SkeletonAnimation::ClearTracks() {
  if (state_) state_->ClearTracks();
}

std::string_view SkeletonAnimation::CurrentName(int track) const {
  if (!state_) return {};
  const TrackEntry* e = state_->GetCurrent(track);
  return e ? std::string_view(e->AnimationName()) : std::string_view();
}

void SkeletonAnimation::Update() {
  if (!skeleton_) return;
  if (!freeze) state_->Update(engine::Time::deltaTime() * timeScale);
}

const Skeleton* SkeletonAnimation::Pose() const {
  if (!skeleton_) return nullptr;
  if (poseStale_ || posedChanges_ != state_->changes()) {
    poseStale_ = false;
    // Recorded before Apply, so if applying raised the count, the next call would pose again
    // rather than miss the change.
    posedChanges_ = state_->changes();
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
  }
  return skeleton_.get();
}

}  // namespace skeleton
