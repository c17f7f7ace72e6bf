#include "platform/render/StripBuilder.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

using engine::Color;
using engine::Vec2;

Vec2 Normal(Vec2 from, Vec2 to) {
  const Vec2 d = to - from;
  const float l = d.Length();
  return l > 1e-6f ? Vec2{-d.y / l, d.x / l} : Vec2{0, 1};
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

bool BuildLineStrip(const LineRenderer& line, GlowMesh& out) {
  const auto& all = line.positions();
  // The distinct points, and the length along the line at each.
  thread_local std::vector<Vec2> points;
  thread_local std::vector<float> along;
  points.clear();
  along.clear();
  for (const engine::Vec3& p : all) {
    const Vec2 q = p.xy();
    if (!points.empty() && (q - points.back()).Length() < 1e-5f) continue;
    along.push_back(points.empty() ? 0 : along.back() + (q - points.back()).Length());
    points.push_back(q);
  }
  if (points.size() < 2) return false;
  const float total = along.back();
  const Color tint = line.propertyBlock().GetColor(MaterialPropertyBlock::kTint).value_or(Color::white());
  auto widthAt = [&](size_t i) { return engine::mathf::Lerp(line.startWidth, line.endWidth, along[i] / total); };
  auto colorAt = [&](size_t i) { return Times(Color::Lerp(line.startColor, line.endColor, along[i] / total), tint); };
  const size_t n = points.size();
  int prevLeft = -1;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 before = Normal(points[i > 0 ? i - 1 : 0], points[i > 0 ? i : 1]);
    const Vec2 after = Normal(points[i + 1 < n ? i : n - 2], points[i + 1 < n ? i + 1 : n - 1]);
    Vec2 miter = before + after;
    const float ml = miter.Length();
    miter = ml > 1e-4f ? miter * (1 / ml) : before;
    // The mitre grows as the turn sharpens; past twice the width it would spike, so it stops there.
    const float scale = std::min(2.0f, 1 / std::max(0.5f, miter.x * before.x + miter.y * before.y));
    const Vec2 offset = miter * (widthAt(i) / 2 * scale);
    const Color c = colorAt(i);
    const int left = out.Add(points[i] + offset, c);
    out.Add(points[i] - offset, c);
    if (prevLeft >= 0) out.Quad(prevLeft, left, left + 1, prevLeft + 1);
    prevLeft = left;
  }
  const int caps = line.endCapVertices;
  if (caps > 0) {
    // A half disc beyond the last point, facing along the last segment, fanned from the strip's
    // last left corner so that it shares the strip's whole last edge (a vertex in the middle of
    // that edge would leave a crack along it).
    const Vec2 last = points[n - 1];
    const Vec2 normal = Normal(points[n - 2], last);
    const Vec2 forward{normal.y, -normal.x};
    const float r = line.endWidth / 2;
    const Color c = colorAt(n - 1);
    int prev = -1;
    for (int k = 1; k <= caps; ++k) {
      const float a = engine::mathf::kPi * static_cast<float>(k) / static_cast<float>(caps + 1);
      const int cur = out.Add(last + (normal * std::cos(a) + forward * std::sin(a)) * r, c);
      if (prev >= 0) out.Triangle(prevLeft, prev, cur);
      prev = cur;
    }
    out.Triangle(prevLeft, prev, prevLeft + 1);
  }
  return true;
}

}  // namespace render
