#pragma once
// The root of an interface: the elements below it are laid out on the whole screen and drawn over
// the world. A canvas is designed at `referenceResolution` (canvas units) and scaled to the
// screen by the smaller of the two ratios, screen width over reference width and screen height
// over reference height, so that a layout made for the reference fits whole on any screen; the
// anchors spread it over the extra width or height. Canvases with a higher `sortingOrder` draw
// over lower ones and take the pointer first; equal orders go by the hierarchy, later on top.
// A canvas below another canvas is a plain element of the outer one.
#include <span>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

class Canvas : public engine::Component {
 public:
  Canvas();
  ~Canvas() override;

  // Every canvas component that exists, enabled or not, in creation order: the interface's layout
  // looks for canvases only in the hierarchies that hold one instead of walking every object.
  static std::span<const Canvas* const> All();

  engine::Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;

  // Pixels per canvas unit on a screen of width × height pixels; 1 when the reference is not a
  // positive size.
  static float ScaleFactor(engine::Vec2 reference, int width, int height);
  float ScaleFactor(int width, int height) const { return ScaleFactor(referenceResolution, width, height); }
};

}  // namespace ui
