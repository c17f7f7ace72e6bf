#pragma once
// A bone of a skeleton instance: its local pose and, after UpdateWorldTransform, its transform
// in skeleton space (the 2x2 matrix a b / c d and the position worldX, worldY).
#include "platform/engine/Math.h"

namespace skeleton {

struct BoneData;

class Bone {
 public:
  const BoneData* data = nullptr;
  Bone* parent = nullptr;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  // Angle in degrees of the bone's X axis (along its length) in skeleton space.
  float WorldRotationX() const;
  // Angle in degrees of the bone's Y axis in skeleton space.
  float WorldRotationY() const;
  // Length of the bone's X and Y axes in skeleton space.
  float WorldScaleX() const;
  float WorldScaleY() const;
  // A point given in this bone's space, in skeleton space.
  engine::Vec2 LocalToWorld(engine::Vec2 p) const {
    return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY};
  }
  // Resets the local pose to the bone's setup values.
  void SetToSetupPose();

 private:
  friend class Skeleton;
  // Cosine and sine of `trigRotation_` degrees: most bones keep their rotation from one frame to
  // the next, so the world update recomputes them only on change.
  float trigRotation_ = 0, cos_ = 1, sin_ = 0;
};

}  // namespace skeleton
