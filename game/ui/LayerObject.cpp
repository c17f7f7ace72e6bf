#include "game/ui/LayerObject.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

void LayerObject::Start() {
  // Twice the distance from the centre to the right edge of the drawn picture.
  const float x = transform().position().x;
  const float rightEdge = x + spriteWidth * std::fabs(transform().lossyScale().x) / 2;
  width = 2 * (rightEdge - x);
}

void LayerObject::Update() {
  const render::Camera* camera = render::Camera::main();
  if (!camera || width <= 0) return;
  const float c = camera->transform().position().x;
  engine::Vec3 p = transform().position();
  if (c - p.x > width) p.x += 2 * width;
  else if (p.x - c > width) p.x -= 2 * width;
  else return;
  transform().SetPosition(p);
}
