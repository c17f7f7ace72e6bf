#pragma once
// Keeps a world-space figure (the game-over popup's player showcase) standing inside an
// interface frame whatever the camera does: centred across `frame`, its feet `footing` of the
// frame's height above the frame's bottom. The world behind the frame shows through where the
// frame is clear, or a plate can fill the frame behind the figure.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

class ShowcaseStand : public engine::Component {
 public:
  engine::Ref<render::Camera> camera;
  engine::Ref<engine::GameObject> frame;
  float footing = 0.2f;
  // A backing sprite stretched over the frame (in the world, behind the figure), `plateSize`
  // world units wide and tall at scale 1; may be unset.
  engine::Ref<engine::GameObject> plate;
  float plateSize = 0.16f;

  void LateUpdate() override;
};
