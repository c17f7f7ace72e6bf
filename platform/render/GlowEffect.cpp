#include "platform/render/GlowEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {
namespace {

using engine::Color;
using engine::Vec2;
using engine::mathf::kPi;

std::vector<GlowEffect*>& Registry() {
  static std::vector<GlowEffect*> effects;
  return effects;
}

// A well-mixed hash of three integers to [0, 1).
float Hash(int a, int b, int c) {
  uint32_t h = static_cast<uint32_t>(a) * 0x8da6b343u ^ static_cast<uint32_t>(b) * 0xd8163841u ^
               static_cast<uint32_t>(c) * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

Color Scaled(Color c, float alpha) { return {c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)}; }

Vec2 Normalized(Vec2 v) {
  const float l = v.Length();
  return l > 1e-6f ? v * (1 / l) : Vec2{0, 1};
}

// The two outline points farthest apart: the grip and the tip of a blade, in some order.
void Axis(std::span<const Vec2> outline, Vec2& from, Vec2& to) {
  float best = -1;
  for (size_t i = 0; i < outline.size(); ++i)
    for (size_t j = i + 1; j < outline.size(); ++j) {
      const float d = (outline[i] - outline[j]).Length();
      if (d > best) best = d, from = outline[i], to = outline[j];
    }
}

Vec2 Centroid(std::span<const Vec2> outline) {
  Vec2 c;
  for (Vec2 p : outline) c = c + p;
  return c * (1.0f / static_cast<float>(outline.size()));
}

// A soft band around the outline, `width` wide, fading outwards.
void Rim(std::span<const Vec2> outline, float width, Color color, GlowMesh& out) {
  const Vec2 c = Centroid(outline);
  const int n = static_cast<int>(outline.size());
  const int first = static_cast<int>(out.positions.size());
  for (Vec2 p : outline) {
    out.Add(p, color);
    out.Add(p + Normalized(p - c) * width, Scaled(color, 0));
  }
  for (int i = 0; i < n; ++i) {
    const int a = first + 2 * i, b = first + 2 * ((i + 1) % n);
    out.Quad(a, b, b + 1, a + 1);
  }
}

// A four-pointed star of radius `r`, bright at its centre and fading to its points.
void Glint(Vec2 at, float r, float turn, Color color, GlowMesh& out) {
  const int centre = out.Add(at, color);
  const int first = centre + 1;
  for (int i = 0; i < 8; ++i) {
    const float a = turn + kPi * static_cast<float>(i) / 4;
    const float len = i % 2 == 0 ? r : r * 0.22f;
    out.Add(at + Vec2{std::cos(a), std::sin(a)} * len, Scaled(color, i % 2 == 0 ? 0.0f : 0.6f));
  }
  for (int i = 0; i < 8; ++i) out.Triangle(centre, first + i, first + (i + 1) % 8);
}

// A jagged bolt from `a` to `b`, `width` wide; the same seed draws the same bolt.
void Arc(Vec2 a, Vec2 b, int seed, float width, Color color, GlowMesh& out) {
  constexpr int kSteps = 7;
  const Vec2 along = b - a;
  const Vec2 side = Normalized({-along.y, along.x});
  const float jag = std::max(0.025f, along.Length() * 0.12f);
  Vec2 points[kSteps + 1];
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    const float off = (i == 0 || i == kSteps) ? 0 : (Hash(seed, i, 7) * 2 - 1) * jag;
    points[i] = a + along * t + side * off;
  }
  int prev = -1;
  for (int i = 0; i <= kSteps; ++i) {
    const Vec2 dir = Normalized(points[std::min(i + 1, kSteps)] - points[std::max(i - 1, 0)]);
    const Vec2 n{-dir.y * width / 2, dir.x * width / 2};
    const int l = out.Add(points[i] + n, color), r = out.Add(points[i] - n, color);
    if (prev >= 0) out.Quad(prev, prev + 1, r, l);
    prev = l;
  }
}

}  // namespace

GlowEffect::GlowEffect() { Registry().push_back(this); }

GlowEffect::~GlowEffect() { std::erase(Registry(), this); }

void GlowEffect::On(const MeshRenderer& target, std::vector<const GlowEffect*>& out) {
  out.clear();
  for (const GlowEffect* e : Registry())
    if (e->renderer.get() == &target && e->isActiveAndEnabled()) out.push_back(e);
}

void GlowEffect::Shimmer(std::span<const Vec2> outline, std::span<const int> triangles, Color color,
                         GlowMesh& out) const {
  const int first = static_cast<int>(out.positions.size());
  for (Vec2 p : outline) out.Add(p, color);
  for (int i : triangles) out.indices.push_back(first + i);
}

void GlowEffect::Build(std::span<const Vec2> outline, std::span<const int> triangles, float time, int piece,
                       GlowMesh& aura, GlowMesh& light) const {
  if (outline.size() < 3) return;
  Vec2 grip, tip;
  Axis(outline, grip, tip);
  const float size = (tip - grip).Length();
  const float breathe = 0.5f + 0.5f * std::sin(time * 2 * kPi / 1.4f);
  switch (kind) {
    case Kind::Shiny: {
      Shimmer(outline, triangles, {1, 1, 1, 0.08f + 0.12f * breathe}, light);
      Rim(outline, 0.025f, {0.9f, 0.97f, 1, 0.35f}, aura);
      // One glint runs the length of the piece, then rests before the next pass.
      const float phase = std::fmod(time + 0.37f * static_cast<float>(piece), 1.6f) / 0.8f;
      if (phase < 1) {
        const float twinkle = std::sin(phase * kPi);
        Glint(grip + (tip - grip) * phase, 0.06f + 0.08f * twinkle, phase * 1.5f, {1, 1, 1, twinkle}, light);
      }
      break;
    }
    case Kind::Gold: {
      const Color gold{1, 0.72f, 0.15f, 1};
      Shimmer(outline, triangles, Scaled(gold, 0.05f + 0.1f * breathe), light);
      Rim(outline, 0.045f + 0.025f * breathe, Scaled(gold, 0.55f + 0.2f * breathe), aura);
      // Glints spring up at fresh places along the blade, each living half a second.
      for (int g = 0; g < 2; ++g) {
        const float t = time + 0.25f * static_cast<float>(g);
        const int beat = static_cast<int>(std::floor(t / 0.5f));
        const float life = t / 0.5f - static_cast<float>(beat);
        const float at = 0.2f + 0.8f * Hash(beat, piece, g);
        const float twinkle = std::sin(life * kPi);
        Glint(grip + (tip - grip) * at, (0.05f + 0.1f * twinkle) * std::clamp(size, 0.4f, 1.0f), life,
              {1, 0.95f, 0.7f, twinkle}, light);
      }
      break;
    }
    case Kind::Lightning: {
      const int beat = static_cast<int>(std::floor(time * 16));
      const float flicker = 0.35f + 0.65f * Hash(beat, piece, 1);
      const Color charge{0.35f, 0.7f, 1, 1};
      Shimmer(outline, triangles, Scaled(charge, 0.1f + 0.2f * flicker), light);
      Rim(outline, 0.06f, Scaled(charge, 0.35f + 0.35f * flicker), aura);
      // Short bolts that hug the outline, jumping to new places several times a second: a
      // piece's edge from one point a little way round, cut to a short spark on long blades.
      const int n = static_cast<int>(outline.size());
      for (int k = 0; k < 3; ++k) {
        const int seed = beat * 4 + k + piece * 97;
        const int i = static_cast<int>(Hash(seed, 2, piece) * static_cast<float>(n)) % n;
        const int j = (i + 1 + static_cast<int>(Hash(seed, 3, piece) * 3)) % n;
        const Vec2 a = outline[static_cast<size_t>(i)], b = outline[static_cast<size_t>(j)];
        const float len = (b - a).Length();
        const Vec2 end = len > 0.3f ? a + (b - a) * (0.3f / len) : b;
        Arc(a, end, seed, 0.045f, Scaled(Color{0.2f, 0.45f, 1, 1}, 0.7f), aura);
        Arc(a, end, seed, 0.014f, {0.95f, 0.98f, 1, 1}, light);
      }
      break;
    }
  }
}

}  // namespace render
