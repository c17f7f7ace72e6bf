/*
 * Dresses a menu figure and loops its animation once a skeleton exists.
 */
#include "game/combat/HomeNpc.h"

void HomeNpc::Start() {
  skeleton::SkeletonAnimation* a = skeletonAnimation.get();
  if (!a || !a->skeleton()) return;
  a->skeleton()->SetSkin(skin);
  a->Play(0, anim, true);
}
