/*
 * Places the layer from its starting position and the camera's total travel, so no error builds up
 * over frames.
 */
#include "game/ui/BackgroundLayer.h"

#include "platform/engine/Transform.h"

const render::Camera* BackgroundLayer::Camera() const { return cam ? cam.get() : render::Camera::main(); }

void BackgroundLayer::Start() {
  if (const render::Camera* c = Camera()) camOffset = c->transform().position();
  offset = transform().localPosition();
}

void BackgroundLayer::Update() {
  const render::Camera* c = Camera();
  if (!c) return;
  const engine::Vec3 travel = c->transform().position() - camOffset;
  // With factor 0.5, a camera 4 units right puts the layer 2 left.
  transform().SetLocalPosition(offset - travel * parallaxFactor);
}
