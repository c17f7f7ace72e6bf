#pragma once
// Keeps its object just above the "Head" bone of a skeleton, mirrored with it (the enemies' head
// markers and hit effects ride on this). Following costs a full pose of the figure, so each frame
// it follows only while it has something to show (a visible sprite on it or below it) and its
// figure is in or near the main camera's view; code that reads the object's position calls
// Follow() first.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"

class NpcHead : public engine::Component {
 public:
  static constexpr const char* kBone = "Head";

  engine::Ref<skeleton::SkeletonAnimation> anim;

  void Update() override;
  // Moves the object to the head as posed now.
  void Follow();

 private:
  const skeleton::Bone* bone_ = nullptr;
  const skeleton::Skeleton* boneOf_ = nullptr;
  bool missingLogged_ = false;
};
