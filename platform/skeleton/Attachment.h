#pragma once
// What a slot shows: a textured rectangle or a filled polygon, with vertices in the bone's space.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace skeleton {

struct Attachment {
  enum class Type { Region, Polygon };
  Type type = Type::Polygon;
  std::string name;
  std::string texture;  // region picture name; empty for polygons
  engine::Color color;
  std::vector<engine::Vec2> vertices;  // bone space; a region has its four corners here
  std::vector<engine::Vec2> uvs;       // one per vertex
  std::vector<std::uint16_t> triangles;  // indices into vertices, three per triangle
};

}  // namespace skeleton
