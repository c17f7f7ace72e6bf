#include "game/combat/NpcHead.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Within the main camera's view widened by a quarter of the screen on each side (or no camera).
bool NearView(const engine::Transform& t) {
  const render::Camera* camera = render::Camera::main();
  if (!camera) return true;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const engine::Vec2 p = camera->WorldToScreenPoint(t.position(), w, h);
  return p.x >= -0.25f * w && p.x <= 1.25f * w;
}

// A visible sprite on `o` or below it. Walks the tree without collecting it: this runs every frame
// for every figure.
bool ShowsSomething(const engine::GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  if (const auto* sprite = o.GetComponent<render::SpriteRenderer>(); sprite && sprite->visible()) return true;
  for (const engine::Transform* child : o.transform().children()) {
    if (ShowsSomething(child->gameObject())) return true;
  }
  return false;
}

}  // namespace

void NpcHead::Update() {
  const skeleton::SkeletonAnimation* a = anim.get();
  if (a && ShowsSomething(gameObject()) && NearView(a->transform())) Follow();
}

void NpcHead::Follow() {
  skeleton::SkeletonAnimation* a = anim.get();
  const skeleton::Skeleton* s = a ? a->Pose() : nullptr;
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
