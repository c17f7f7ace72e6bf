#pragma once
// An orthographic 2D camera at its object's position: it shows orthographicSize world units from
// the centre to the top edge of the screen, and the width that the screen's aspect gives.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {

class Camera : public engine::Component {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5;
  engine::Color backgroundColor = engine::Color::black();
  bool isMain = true;  // a candidate for main()

  // World position of the view's centre.
  engine::Vec3 position() const;
  // Maps a world point to the screen: (0, 0) bottom left, (width, height) top right, in pixels.
  engine::Vec2 WorldToScreenPoint(engine::Vec3 world, float width, float height) const;

  // The first active, enabled camera marked isMain, in creation order; nullptr when none is.
  static Camera* main();
  // Every live camera, in creation order.
  static const std::vector<Camera*>& All();
};

}  // namespace render
