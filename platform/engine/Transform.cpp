/*
 * Keeps the tree of transforms and works out world values on demand. Setters store a local value
 * and mark this transform and its subtree stale; a world read that needs the chain of parents
 * composes it and caches the result. World setters convert into the parent's space and then use
 * the local setters. Code that changes a local value or parent_ must mark afterwards, or reads
 * below keep returning old cached values.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/PortableMath.h"

namespace engine {

const Transform::Affine& Transform::LocalMatrix() const {
  Cache& c = cache_;
  if (!c.localStale) return c.local;
  const float r = localRotation_ * mathf::kDeg2Rad;
  float sn, cs;
  portable::SinCos(r, sn, cs);
  // Scale acts before rotation: 90 degrees with scale (2, 1) gives about a = 0, b = 2, c = -1, d =
  // 0, so the local point (1, 0) lands (0, 2) from the position. Scale z is left out.
  Affine& m = c.local;
  m.a = cs * localScale_.x;
  m.b = sn * localScale_.x;
  m.c = -sn * localScale_.y;
  m.d = cs * localScale_.y;
  m.tx = localPosition_.x;
  m.ty = localPosition_.y;
  m.tz = localPosition_.z;
  c.localStale = false;
  return m;
}

// Applies l first, then p; the order of the arguments matters.
Transform::Affine Transform::Mul(const Affine& p, const Affine& l) {
  Affine m;
  m.a = p.a * l.a + p.c * l.b;
  m.b = p.b * l.a + p.d * l.b;
  m.c = p.a * l.c + p.c * l.d;
  m.d = p.b * l.c + p.d * l.d;
  m.tx = p.a * l.tx + p.c * l.ty + p.tx;
  m.ty = p.b * l.tx + p.d * l.ty + p.ty;
  m.tz = p.tz + l.tz;
  return m;
}

const Transform::Cache& Transform::World() const {
  if (cache_.worldStale) Recompose();
  return cache_;
}

// Composes from this transform towards the root, each parent applied to what lies below it.
// Every ancestor walked holds a transform that is no longer stale, so none of them may stop a
// later marking short.
void Transform::Recompose() const {
  Affine m = LocalMatrix();
  float r = localRotation_;
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) {
    m = Mul(t->LocalMatrix(), m);
    r += t->localRotation_;
    s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    t->cache_.subtreeStale = false;
  }
  cache_.world = m;
  cache_.worldRotation = r;
  cache_.worldScale = s;
  cache_.worldStale = false;
  cache_.subtreeStale = false;
}

void Transform::MarkWorldStale() {
  // Of three setters in a row, the first walks the subtree and the others return here, until a
  // world read clears the flag.
  if (cache_.subtreeStale) return;
  cache_.worldStale = true;
  cache_.subtreeStale = true;
  for (Transform* child : children_) child->MarkWorldStale();
}

void Transform::LocalChanged() {
  cache_.localStale = true;
  MarkWorldStale();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  LocalChanged();
}

void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  LocalChanged();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  LocalChanged();
}

Vec3 Transform::Apply(const Affine& m, Vec3 v) {
  return {m.a * v.x + m.c * v.y + m.tx, m.b * v.x + m.d * v.y + m.ty, v.z + m.tz};
}

Vec3 Transform::ApplyInverse(const Affine& m, Vec3 v) {
  const float det = m.a * m.d - m.b * m.c;
  if (std::fabs(det) < 1e-12f) return {0, 0, v.z - m.tz};  // a zero scale collapses the space
  const float x = v.x - m.tx, y = v.y - m.ty;
  // With a parent at (10, 0) and scale 2, world (14, 0) gives x = 4 and det = 4, so local x is 2 *
  // 4 / 4 = 2.
  return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, v.z - m.tz};
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Apply(parent_->WorldMatrix(), localPosition_);
}

void Transform::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? ApplyInverse(parent_->WorldMatrix(), world) : world);
}

// Degrees add up along the chain without wrapping: 350 under a parent at 20 reads 370.
float Transform::rotation() const { return parent_ ? World().worldRotation : localRotation_; }

void Transform::SetRotation(float worldDegrees) {
  SetLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

Vec3 Transform::lossyScale() const { return parent_ ? World().worldScale : localScale_; }

Vec3 Transform::TransformPoint(Vec3 local) const { return Apply(WorldMatrix(), local); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return ApplyInverse(WorldMatrix(), world); }

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // Keeps the order of the remaining siblings, which GetChild and Find depend on.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  MarkWorldStale();
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t; t = t->parent_) {
    if (t == this) return;  // would make a cycle: refuse
  }
  // Read while the old parent is still linked; the detach would change both values.
  const Vec3 world = position();
  const float worldRot = rotation();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  MarkWorldStale();
  if (keepWorld) {
    // Scale is not carried over: the local scale stays, so the world scale follows the new parent.
    SetPosition(world);
    SetRotation(worldRot);
  }
  owner_.RefreshActiveInHierarchy();
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<size_t>(i)];
}

// Takes one name per round without backtracking: when siblings share a name, the rest of the path
// is searched below the first. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : at->children_) {
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace engine
