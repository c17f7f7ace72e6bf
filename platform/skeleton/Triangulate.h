#pragma once
// Splits a simple polygon (either winding) into triangles.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace skeleton {

// Three indices per triangle. A polygon without a clean ear (self-crossing or degenerate)
// falls back to a fan from its first vertex, so some triangles are always produced.
std::vector<std::uint16_t> Triangulate(const std::vector<engine::Vec2>& polygon);

}  // namespace skeleton
