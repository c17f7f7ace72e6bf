#pragma once
// What a skeleton asks a renderer to draw this frame: one item per visible slot, back to front,
// with its triangles in skeleton space. Buffers are reused frame to frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace skeleton {

struct DrawVertex {
  float x = 0, y = 0, u = 0, v = 0;
};

struct DrawItem {
  int slot = 0;
  const std::string* texture = nullptr;  // null for a filled polygon
  engine::Color color;                   // skeleton x slot x attachment colour
  std::uint32_t firstVertex = 0, vertexCount = 0;
  std::uint32_t firstIndex = 0, indexCount = 0;  // indices are absolute into `vertices`
};

struct DrawList {
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawItem> items;
  // The box around every vertex, in skeleton space; meaningful only while `vertices` is not empty.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Clear() {
    vertices.clear();
    indices.clear();
    items.clear();
  }
};

}  // namespace skeleton
