/*
 * Places the strip within half a tile of the camera each frame, jumping by whole tiles so the
 * repeating picture shows no seam.
 */
#include "game/combat/ParallaxStrip.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

float ParallaxStrip::PlaceFor(float cameraX, float width, float factor) {
  const float base = cameraX * factor;
  if (width <= 0) return base;
  // Camera 30, width 10, factor 0.5: base 15 plus 2 tiles is 35.
  return base + std::round((cameraX - base) / width) * width;
}

void ParallaxStrip::LateUpdate() {
  const render::Camera* camera = render::Camera::main();
  if (!camera) return;
  engine::Vec3 p = transform().position();
  p.x = PlaceFor(camera->position().x, tileWidth, parallax);
  transform().SetPosition(p);
}
