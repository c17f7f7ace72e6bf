/*
 * Cuts a polygon into triangles by ear clipping: a ring of vertex indices in counter-clockwise
 * order loses one convex corner at a time, each emitted with its two neighbours, until three are
 * left.
 */
#include "platform/skeleton/Triangulate.h"

namespace skeleton {

namespace {

using engine::Vec2;

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a vertex touching a
// candidate ear blocks it.
bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<std::uint16_t> Triangulate(const std::vector<Vec2>& polygon) {
  std::vector<std::uint16_t> out;
  const size_t n = polygon.size();
  if (n < 3) return out;
  float area = 0;
  // Adds up to twice the signed area. A negative sum means clockwise, and the ring is then filled
  // backwards: 3, 2, 1, 0 for four vertices.
  for (size_t i = 0; i < n; ++i) area += Cross({0, 0}, polygon[i], polygon[(i + 1) % n]);
  // Work counter-clockwise.
  std::vector<std::uint16_t> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<std::uint16_t>(area >= 0 ? i : n - 1 - i);
  while (ring.size() > 3) {
    bool clipped = false;
    const size_t m = ring.size();
    for (size_t i = 0; i < m && !clipped; ++i) {
      const std::uint16_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
      const Vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
      // A reflex or straight corner cannot be an ear.
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (std::uint16_t k : ring) {
        if (k == ia || k == ib || k == ic) continue;
        if (Inside(polygon[k], a, b, c)) { empty = false; break; }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    // Without a cut the ring would stay the same and the loop would never end; the fan below takes
    // what remains.
    if (!clipped) break;
  }
  if (ring.size() == 3) {
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  } else {
    for (size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
  }
  return out;
}

}  // namespace skeleton
