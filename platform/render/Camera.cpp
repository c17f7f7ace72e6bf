/*
 * Keeps one shared list of live cameras and maps world points to pixels for a screen size the
 * caller supplies. WorldToScreenPoint takes its scale from ViewSize and its origin from
 * ViewCentre, which must agree for the bottom edge to hold still.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace render {
namespace {

std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() { std::erase(Registry(), this); }

engine::Vec3 Camera::position() const { return transform().position(); }

float Camera::ViewSize(float width, float height) const {
  if (!(minAspect > 0) || !(width > 0) || !(height > 0)) return orthographicSize;
  // With size 5 and minAspect 1.6, an 800 × 1000 screen gives 5 * 2 = 10; ViewCentre then rises by
  // 5, leaving the bottom edge 5 below position().
  return orthographicSize * std::max(1.0f, minAspect * height / width);
}

engine::Vec3 Camera::ViewCentre(float width, float height) const {
  return position() + engine::Vec3(0, ViewSize(width, height) - orthographicSize, 0);
}

engine::Vec2 Camera::WorldToScreenPoint(engine::Vec3 world, float width, float height) const {
  if (height <= 0 || orthographicSize <= 0) return {};
  const float pixelsPerUnit = height / (2 * ViewSize(width, height));
  const engine::Vec3 centre = ViewCentre(width, height);
  return {width / 2 + (world.x - centre.x) * pixelsPerUnit, height / 2 + (world.y - centre.y) * pixelsPerUnit};
}

Camera* Camera::main() {
  for (Camera* c : Registry()) {
    if (c->isMain && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

const std::vector<Camera*>& Camera::All() { return Registry(); }

}  // namespace render
