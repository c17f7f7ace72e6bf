#include "game/combat/NpcHead.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

void NpcHead::Update() {
  skeleton::SkeletonAnimation* a = anim.get();
  const skeleton::Skeleton* s = a ? a->skeleton() : nullptr;
  if (!s) return;
  if (boneOf_ != s) {
    boneOf_ = s;
    bone_ = s->FindBone(kBone);
    if (!bone_ && !missingLogged_) {
      missingLogged_ = true;
      engine::Debug::LogError("skeleton '" + s->data().name + "' has no bone '" + kBone + "'; the head marker of '" +
                              a->gameObject().name() + "' stays where it is");
    }
  }
  const bool mirrored = s->flipX || s->rootBone().scaleX < 0;
  transform().SetLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
  if (!bone_) return;
  const engine::Vec3 local{bone_->worldX, bone_->worldY + 0.1f, 0};
  transform().SetPosition(a->transform().TransformPoint(local));
}
