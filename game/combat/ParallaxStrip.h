#pragma once
// A picture laid side by side along x (three copies, the object's children at −tileWidth, 0 and
// +tileWidth) that always covers the main camera's view. The strip drifts with `parallax` times
// the camera's motion: 0 holds still in the world like the ground, values toward 1 follow the
// camera like a distant sky.
#include "platform/engine/Component.h"

class ParallaxStrip : public engine::Component {
 public:
  float tileWidth = 1;
  float parallax = 0;

  // After every Update, so the camera has moved for this frame.
  void LateUpdate() override;

  // The strip's x for a camera at `cameraX`: the drifted base moved by whole tiles to the copy
  // nearest the camera.
  static float PlaceFor(float cameraX, float tileWidth, float parallax);
};
