/*
 * Keeps one shared list of the existing canvases, joined on construction and left on destruction,
 * and computes the scale that fits a reference layout to a screen.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

std::vector<const Canvas*>& Registry() {
  static std::vector<const Canvas*> canvases;
  return canvases;
}

}  // namespace

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() { std::erase(Registry(), this); }

// The span views the live list, so creating or destroying a canvas can invalidate it.
std::span<const Canvas* const> Canvas::All() { return Registry(); }

float Canvas::ScaleFactor(engine::Vec2 reference, int width, int height) {
  if (!(reference.x > 0) || !(reference.y > 0)) return 1;
  // A 1280 x 720 reference on 1920 x 1440 pixels gives min(1.5, 2) = 1.5.
  return std::min(static_cast<float>(width) / reference.x, static_cast<float>(height) / reference.y);
}

}  // namespace ui
