#pragma once
// A decorative running figure for the menus.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"

class HomeNpc : public engine::Component {
 public:
  engine::Ref<skeleton::SkeletonAnimation> skeletonAnimation;
  std::string skin = "dagger1";
  std::string anim = "Run2";

  // Dresses the figure in `skin` and loops `anim`.
  void Start() override;
};
