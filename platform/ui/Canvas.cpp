#include "platform/ui/Canvas.h"

#include <algorithm>

namespace ui {

float Canvas::ScaleFactor(engine::Vec2 reference, int width, int height) {
  if (!(reference.x > 0) || !(reference.y > 0)) return 1;
  return std::min(static_cast<float>(width) / reference.x, static_cast<float>(height) / reference.y);
}

}  // namespace ui
