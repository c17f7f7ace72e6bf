/*
 * Reads angles and lengths back out of a bone's world matrix, whose columns (a, c) and (b, d) are
 * its X and Y axes.
 */
#include "platform/skeleton/Bone.h"

#include <cmath>

#include "platform/engine/PortableMath.h"
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

using engine::mathf::kRad2Deg;

float Bone::WorldRotationX() const { return engine::portable::Atan2(c, a) * kRad2Deg; }
float Bone::WorldRotationY() const { return engine::portable::Atan2(d, b) * kRad2Deg; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

// World values stay as they were until the skeleton's next UpdateWorldTransform.
void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

}  // namespace skeleton
