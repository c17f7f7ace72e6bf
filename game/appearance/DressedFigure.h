#pragma once
// Gives a figure with a skeleton everything the Dresser dresses it with: the mesh renderer that
// carries its mask and glows, the cape (a chain of ten nodes under a collar, drawn behind the
// figure), two weapon trails with their tips (drawn over it), the three glows with their
// assigner, and the Dresser itself, wired together. The fight's fighter and every showcase
// figure are built this way.
#include "game/appearance/Dresser.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"

class DressedFigure {
 public:
  static constexpr int kCloakNodes = 10;
  static constexpr const char* kCollarSprite = "Sprites/CloakCollar";
  // The mask that leaves the figure its own colours, worn when a skin comes off.
  static constexpr const char* kDefaultMask = "Textures/Default";

  // Adds the pieces to `figure`, whose skeleton is `anim`. Name the figure "Character" before
  // its first frame for it to dress itself in the equipped items.
  static Dresser& Build(engine::GameObject& figure, skeleton::SkeletonAnimation& anim, bool isShowcase);
};
