// What part of its rectangle an image shows for a fill, and how a picture keeps its proportions.
#include <gtest/gtest.h>

#include "platform/ui/ImageMesh.h"

using engine::Vec2;
using ui::Image;
using ui::ImageMesh;
using ui::Rect;

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Covers(const ImageMesh& m, Vec2 p) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
  }
  return false;
}

}  // namespace

TEST(ImageMesh, HorizontalFillCoversTheLeftShareWithTheMatchingPartOfThePicture) {
  const Rect r{10, 20, 100, 40};
  struct {
    float amount, area;
  } cases[] = {{0, 0}, {0.25f, 1000}, {0.5f, 2000}, {1, 4000}, {1.7f, 4000}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_FLOAT_EQ(ui::BuildImageMesh(r, Image::FillMethod::Horizontal, c.amount).Area(), c.area);
  }
  const ImageMesh half = ui::BuildImageMesh(r, Image::FillMethod::Horizontal, 0.5f);
  EXPECT_TRUE(Covers(half, {59, 40}));
  EXPECT_FALSE(Covers(half, {61, 40}));
  float maxU = 0;
  for (const auto& v : half.vertices) {
    maxU = std::max(maxU, v.uv.x);
    // The picture's top row is at the rectangle's top edge.
    EXPECT_FLOAT_EQ(v.uv.y, v.position.y == r.yMax() ? 0.f : 1.f);
  }
  EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST(ImageMesh, RadialFillSweepsClockwiseFromStraightUp) {
  const Rect square{0, 0, 100, 100};
  struct {
    float amount, area;
  } cases[] = {{0, 0}, {0.125f, 1250}, {0.25f, 2500}, {0.5f, 5000}, {0.75f, 7500}, {1, 10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_NEAR(ui::BuildImageMesh(square, Image::FillMethod::Radial360, c.amount).Area(), c.area, 0.5f);
  }
  const ImageMesh quarter = ui::BuildImageMesh(square, Image::FillMethod::Radial360, 0.25f);
  EXPECT_TRUE(Covers(quarter, {75, 75}));   // top right: the first quarter of the sweep
  EXPECT_FALSE(Covers(quarter, {25, 75}));  // top left: the last
  EXPECT_FALSE(Covers(quarter, {75, 25}));
  const ImageMesh most = ui::BuildImageMesh(square, Image::FillMethod::Radial360, 0.9f);
  EXPECT_TRUE(Covers(most, {25, 55}));
  EXPECT_FALSE(Covers(most, {45, 95}));
  // On a wide rectangle a quarter still runs from the top edge's middle to the right edge's.
  EXPECT_NEAR(ui::BuildImageMesh({0, 0, 200, 100}, Image::FillMethod::Radial360, 0.25f).Area(), 5000, 0.5f);
}

TEST(ImageMesh, PreservedAspectIsTheLargestCentredFit) {
  const Rect r{0, 0, 200, 100};
  EXPECT_EQ(ui::FitAspect(r, 1), (Rect{50, 0, 100, 100}));
  EXPECT_EQ(ui::FitAspect(r, 4), (Rect{0, 25, 200, 50}));
  EXPECT_EQ(ui::FitAspect(r, 2), r);
  EXPECT_EQ(ui::FitAspect(r, 0), r);
  EXPECT_EQ(ui::FitAspect(r, NAN), r);
}
