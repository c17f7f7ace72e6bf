#pragma once
// Coloured triangles an effect adds over what a renderer drew, in that renderer's space. Reused
// from frame to frame: Clear keeps the buffers' capacity.
#include <vector>

#include "platform/engine/Math.h"

namespace render {

struct GlowMesh {
  std::vector<engine::Vec2> positions;
  std::vector<engine::Color> colors;
  std::vector<int> indices;  // three per triangle, into positions

  void Clear() {
    positions.clear();
    colors.clear();
    indices.clear();
  }
  int Add(engine::Vec2 p, engine::Color c) {
    positions.push_back(p);
    colors.push_back(c);
    return static_cast<int>(positions.size()) - 1;
  }
  void Triangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  // A quad from four corners in order around it.
  void Quad(int a, int b, int c, int d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

}  // namespace render
