#pragma once
// Parallax: the layer keeps its place relative to where the camera started, moved by
// `parallaxFactor` times the camera's travel the other way (0 holds still in the world, negative
// factors follow the camera like a distant sky, positive ones pass faster like a foreground).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

class BackgroundLayer : public engine::Component {
 public:
  engine::Ref<render::Camera> cam;  // the main camera when unset
  engine::Vec3 offset, camOffset;
  float parallaxFactor = 0;

  void Start() override;
  void Update() override;

 private:
  const render::Camera* Camera() const;
};
