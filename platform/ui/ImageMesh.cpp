/*
 * Builds the triangles for a filled image and fits rectangles to a picture's proportions.
 * BuildImageMesh empties the mesh, then hands full and horizontal fills to Quad and partial radial
 * ones to Radial. Both take texture coordinates from At, measured against the whole rectangle, so
 * a partial fill crops the picture instead of squeezing it.
 */
#include "platform/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

using engine::Vec2;

ImageMesh::Vertex At(const Rect& r, Vec2 p) {
  // Positions grow upwards but v grows downwards, hence the distance from the top edge.
  const float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
  const float v = r.height != 0 ? (r.yMax() - p.y) / r.height : 0;
  return {p, {u, v}};
}

// With `whole` 200 wide and `part` its left 50, the right-hand corners get u = 50 / 200 = 0.25.
void Quad(ImageMesh& m, const Rect& whole, const Rect& part) {
  const int base = static_cast<int>(m.vertices.size());
  m.vertices.push_back(At(whole, {part.x, part.yMax()}));
  m.vertices.push_back(At(whole, {part.xMax(), part.yMax()}));
  m.vertices.push_back(At(whole, {part.xMax(), part.y}));
  m.vertices.push_back(At(whole, {part.x, part.y}));
  for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + i);
}

// The point of the rectangle's outline straight out from its centre at `angle` radians
// clockwise from straight up.
Vec2 OnOutline(const Rect& r, float angle) {
  const float hw = r.width / 2, hh = r.height / 2;
  const float dx = std::sin(angle), dy = std::cos(angle);
  // The nearer side stops the ray. A direction almost parallel to a side never reaches it and
  // counts as infinite; sine and cosine are never both near zero, so one distance is finite.
  const float reach = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : INFINITY,
                               std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : INFINITY);
  return r.center() + Vec2{dx * reach, dy * reach};
}

// A fan about the centre through the outline from straight up to the end of the sweep, passing
// every corner on the way so the edges stay straight.
void Radial(ImageMesh& m, const Rect& r, float amount) {
  const float end = amount * 2 * engine::mathf::kPi;
  // The angle from straight up to the top right corner, 45 degrees for a square; the others follow
  // by symmetry. `cornerPoints` must keep the same clockwise order.
  const float toCorner = std::atan2(r.width, r.height);
  const float corners[] = {toCorner, engine::mathf::kPi - toCorner, engine::mathf::kPi + toCorner,
                           2 * engine::mathf::kPi - toCorner};
  Vec2 rim[6] = {OnOutline(r, 0)};  // the start, up to four corners, the end
  int count = 1;
  const Vec2 cornerPoints[] = {{r.xMax(), r.yMax()}, {r.xMax(), r.y}, {r.x, r.y}, {r.x, r.yMax()}};
  for (int i = 0; i < 4; ++i) {
    // Strictly less, so a sweep ending on a corner gets that point once, as its end. A square at
    // 0.5 passes the corners at 45 and 135 degrees: four rim points, three triangles.
    if (corners[i] < end) rim[count++] = cornerPoints[i];
  }
  rim[count++] = amount >= 1 ? rim[0] : OnOutline(r, end);
  m.vertices.push_back(At(r, r.center()));
  for (int i = 0; i < count; ++i) m.vertices.push_back(At(r, rim[i]));
  // Index 0 is the centre only because the mesh was empty on entry; unlike Quad, this adds no base
  // offset.
  for (int i = 1; i + 1 < static_cast<int>(m.vertices.size()); ++i) {
    m.indices.push_back(0);
    m.indices.push_back(i);
    m.indices.push_back(i + 1);
  }
}

}  // namespace

float ImageMesh::Area() const {
  float area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position, c = vertices[indices[i + 2]].position;
    // The absolute value makes the winding irrelevant; overlapping triangles would count twice.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

ImageMesh BuildImageMesh(const Rect& rect, Image::FillMethod method, float amount) {
  ImageMesh m;
  BuildImageMesh(rect, method, amount, m);
  return m;
}

void BuildImageMesh(const Rect& rect, Image::FillMethod method, float amount, ImageMesh& m) {
  m.vertices.clear();
  m.indices.clear();
  amount = std::isnan(amount) ? 0 : engine::mathf::Clamp01(amount);
  // The negated comparisons also turn away NaN sizes.
  if (amount <= 0 || !(rect.width > 0) || !(rect.height > 0)) return;
  if (amount >= 1 || method == Image::FillMethod::Horizontal) {
    Quad(m, rect, {rect.x, rect.y, rect.width * amount, rect.height});
  } else {
    Radial(m, rect, amount);
  }
}

Rect FitAspect(const Rect& r, float aspect) {
  if (!(aspect > 0) || !(r.height > 0) || !(r.width > 0)) return r;
  // A 200 × 100 rectangle with aspect 1 is too wide: the width becomes 100 and x moves right by
  // 50. Otherwise the height shrinks in the same way.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

}  // namespace ui
