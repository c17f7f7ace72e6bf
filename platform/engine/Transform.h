#pragma once
// Position, rotation about z (degrees) and scale of a scene object, relative to its parent, and the
// tree of parents and children. World values are composed on demand from the chain of parents.
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class GameObject;
namespace detail {
struct EngineInternals;
}

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World position, rotation and scale (scale as the product along the chain).
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;

  // Converts a point between this transform's local space and world space.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  Transform* parent() const { return parent_; }
  // Re-parents; keeps the world position when `keepWorld` is true (as a drag in an editor would).
  void SetParent(Transform* newParent, bool keepWorld = false);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // The direct child with this name, or a path "A/B/C" below this transform; nullptr when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();

 private:
  friend class GameObject;
  friend struct detail::EngineInternals;
  struct Affine {  // x' = a x + c y + tx ; y' = b x + d y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  };
  Affine LocalMatrix() const;
  Affine WorldMatrix() const;
  static Affine Mul(const Affine& p, const Affine& l);
  static Vec3 Apply(const Affine& m, Vec3 v);
  static Vec3 ApplyInverse(const Affine& m, Vec3 v);
  void DetachFromParent();

  GameObject& owner_;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec3 localScale_ = Vec3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
