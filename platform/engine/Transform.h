#pragma once
// Position, rotation about z (degrees) and scale of a scene object, relative to its parent, and the
// tree of parents and children. World values are composed from the chain of parents when first
// read after a change and kept until the next one: a change of a local value or of the parent
// marks this transform and everything below it stale. The composition runs from this transform
// up to the root, in the same order whether cached or not, so a value never depends on what was
// read before it.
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
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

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
  // What a transform keeps between changes: its local matrix (rotation needs a sine and a cosine)
  // and the world values composed through its parents.
  struct Cache {
    Affine local;
    Affine world;
    float worldRotation = 0;
    Vec3 worldScale = Vec3::one();
    bool localStale = false;
    bool worldStale = false;
    // Set only while this transform and every one below it are stale: marking stops here.
    bool subtreeStale = false;
  };
  const Affine& LocalMatrix() const;
  const Cache& World() const;
  const Affine& WorldMatrix() const { return World().world; }
  void Recompose() const;
  // A local value changed: the local matrix and the world values below are stale.
  void LocalChanged();
  void MarkWorldStale();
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
  mutable Cache cache_;
};

}  // namespace engine
