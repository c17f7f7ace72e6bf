#pragma once
// Keeps its object just above the "Head" bone of a skeleton, mirrored with it (the enemies' head
// markers and hit effects ride on this).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"

class NpcHead : public engine::Component {
 public:
  static constexpr const char* kBone = "Head";

  engine::Ref<skeleton::SkeletonAnimation> anim;

  void Update() override;

 private:
  const skeleton::Bone* bone_ = nullptr;
  const skeleton::Skeleton* boneOf_ = nullptr;
  bool missingLogged_ = false;
};
