#pragma once
// An orthographic 2D camera at its object's position: it shows orthographicSize world units from
// the centre to the top edge of the screen, and the width that the screen's aspect gives. A screen
// narrower than `minAspect` (width over height) shows more height instead of less width, so a
// 4:3 screen sees as far to the sides as a 16:9 one; the extra height is all added above, so the
// bottom edge, and what stands on the ground near it, stays where it is on a wide screen.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {

class Camera : public engine::Component {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5;
  float minAspect = 0;  // 0: the width follows the screen's aspect, however narrow
  engine::Color backgroundColor = engine::Color::black();
  bool isMain = true;  // a candidate for main()

  // World position of the camera's object.
  engine::Vec3 position() const;
  // World position of the view's centre on a width × height screen: position(), raised by the
  // extra height a narrow screen shows.
  engine::Vec3 ViewCentre(float width, float height) const;
  // World units from the centre to the top edge on a width × height screen: orthographicSize,
  // or more on a screen narrower than minAspect.
  float ViewSize(float width, float height) const;
  // Maps a world point to the screen: (0, 0) bottom left, (width, height) top right, in pixels.
  engine::Vec2 WorldToScreenPoint(engine::Vec3 world, float width, float height) const;

  // The first active, enabled camera marked isMain, in creation order; nullptr when none is.
  static Camera* main();
  // Every live camera, in creation order.
  static const std::vector<Camera*>& All();
};

}  // namespace render
