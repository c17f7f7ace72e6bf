// Frames drawn from a small scene built here: a camera, a polygon skeleton and sprites, some with
// a picture written by the test and one whose picture is missing. The target is 320 × 200 with an
// orthographic size of 5, so one world unit is 20 pixels and the camera's centre is (160, 100).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/backend/sdl/DrawOrder.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/backend/sdl/SceneRenderer.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "tests/support/TempDir.h"

using namespace engine;
using backend::sdl::Picture;
using backend::sdl::Rgba;

namespace {

namespace fs = std::filesystem;

constexpr int kW = 320, kH = 200;
constexpr Rgba kBackground{51, 102, 153, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// One unit square, red, centred on the skeleton's origin.
const char* kSquare = R"({
  "skeleton": {"name": "square"},
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "box"}],
  "skins": [{"name": "default", "attachments": {
    "body": {"box": {"type": "polygon", "vertices": [-0.5,-0.5, 0.5,-0.5, 0.5,0.5, -0.5,0.5], "color": "ff0000ff"}}}}],
  "animations": {}
})";

::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 0) {
  auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << +got.r << "," << +got.g << "," << +got.b << "," << +got.a
                                         << ") want (" << +want.r << "," << +want.g << "," << +want.b << "," << +want.a << ")";
  return ::testing::AssertionSuccess();
}

class SceneRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    backend::sdl::UseHeadlessDrivers();
    folder = std::make_unique<test_support::TempDir>("dravo-backend");
    assets = folder->path();
    fs::create_directories(assets / "Pictures");
    // 100 × 100 pixels (one world unit): top left red, top right green, bottom left blue, bottom right white.
    Picture quads(100, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) quads.At(x, y) = y >= 50 ? (x < 50 ? kRed : kGreen) : (x < 50 ? kBlue : kWhite);
    std::string error;
    ASSERT_TRUE(backend::sdl::WritePng(quads, (assets / "Pictures/Quads.png").string(), error)) << error;
    // 40 × 40, half-transparent yellow: where it and another picture overlap, their order shows.
    Picture dot(40, 40);
    for (Rgba& p : dot.pixels) p = {255, 255, 0, 128};
    ASSERT_TRUE(backend::sdl::WritePng(dot, (assets / "Pictures/Dot.png").string(), error)) << error;
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    Debug::ClearLog();
    Resources::SetRoot(assets.string());
    auto& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<render::Camera>();
    camera->backgroundColor = Color(0.2f, 0.4f, 0.6f);
  }
  void TearDown() override { Engine::Reset(); }

  static render::SpriteRenderer& Sprite(Vec3 at, std::string picture, int order = 0) {
    auto& o = GameObject::Create("Sprite");
    o.transform().SetPosition(at);
    auto& sr = o.AddComponent<render::SpriteRenderer>();
    sr.sprite = std::move(picture);
    sr.sortingOrder = order;
    return sr;
  }
  static skeleton::SkeletonAnimation& Square(Vec3 at) {
    auto& o = GameObject::Create("Square");
    o.transform().SetPosition(at);
    auto& anim = o.AddComponent<skeleton::SkeletonAnimation>();
    std::string error;
    EXPECT_TRUE(anim.Initialize(skeleton::LoadSkeletonData(kSquare, &error))) << error;
    return anim;
  }
  Picture Shoot() {
    std::string error;
    auto shot = backend::sdl::Screenshot::Capture(kW, kH, error);
    EXPECT_TRUE(shot) << error;
    return shot ? *shot : Picture(kW, kH);
  }
  // A frame drawn with culling and batching switched as asked, and the geometry calls it took.
  static Picture ShootWith(bool batched, uint64_t& calls) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Picture out(kW, kH);
    {
      backend::sdl::SceneRenderer scene(renderer);
      scene.SetCulling(batched);
      scene.SetGrouping(batched);
      scene.Draw(kW, kH);
      SDL_RenderPresent(renderer);
      calls = scene.drawCalls();
    }
    SDL_LockSurface(surface);
    for (int row = 0; row < kH; ++row)
      std::memcpy(&out.pixels[static_cast<size_t>(row) * kW], static_cast<const Uint8*>(surface->pixels) + row * surface->pitch,
                  static_cast<size_t>(kW) * 4);
    SDL_UnlockSurface(surface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
  }
  // The pixel under world point `p`, found through the camera's own mapping.
  static Rgba Under(const Picture& shot, Vec2 p) {
    const Vec2 s = render::Camera::main()->WorldToScreenPoint(p, kW, kH);
    return shot.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static inline std::unique_ptr<test_support::TempDir> folder;
  static inline fs::path assets;
  render::Camera* camera = nullptr;
};

TEST_F(SceneRendererTest, FiguresStandWhereTheCameraPutsThemTheRightWayUp) {
  Square({-4, 2});
  auto& plain = Sprite({3, 0}, "Pictures/Quads");
  auto& flipped = Sprite({3, -3}, "Pictures/Quads");
  flipped.flipX = true;
  flipped.transform().SetLocalScale({2, 2, 1});
  const Picture shot = Shoot();
  ASSERT_EQ(shot.width, kW);
  ASSERT_EQ(shot.height, kH);
  EXPECT_TRUE(Near(shot.At(0, 0), kBackground));
  EXPECT_TRUE(Near(shot.At(kW - 1, kH - 1), kBackground));
  EXPECT_TRUE(Near(Under(shot, {-4, 2}), kRed)) << "the skeleton's polygon";
  EXPECT_TRUE(Near(Under(shot, {-4, -2}), kBackground)) << "nothing at the figure's mirror image below the centre";
  EXPECT_TRUE(Near(Under(shot, {-4.6f, 2}), kBackground)) << "the square is one unit wide";
  // 100 picture pixels are one world unit; the picture's top stays on top.
  EXPECT_TRUE(Near(Under(shot, {2.75f, 0.25f}), kRed));
  EXPECT_TRUE(Near(Under(shot, {3.25f, 0.25f}), kGreen));
  EXPECT_TRUE(Near(Under(shot, {2.75f, -0.25f}), kBlue));
  EXPECT_TRUE(Near(Under(shot, {3.25f, -0.25f}), kWhite));
  EXPECT_TRUE(Near(Under(shot, {3.6f, 0}), kBackground));
  // Mirrored and twice the size.
  EXPECT_TRUE(Near(Under(shot, {2.3f, -2.3f}), kGreen));
  EXPECT_TRUE(Near(Under(shot, {3.7f, -2.3f}), kRed));
  EXPECT_TRUE(Near(Under(shot, {3.7f, -3.7f}), kBlue));
  (void)plain;
}

TEST_F(SceneRendererTest, TintAndAlphaMultiplyThePicture) {
  Sprite({0, 0}, "Pictures/Quads").color = Color(1, 0, 0, 1);
  Sprite({4, 0}, "Pictures/Quads").color = Color(1, 1, 1, 0.5f);
  const Picture shot = Shoot();
  EXPECT_TRUE(Near(Under(shot, {0.25f, -0.25f}), kRed, 1)) << "white times red";
  EXPECT_TRUE(Near(Under(shot, {0.25f, 0.25f}), {0, 0, 0, 255}, 1)) << "green times red";
  EXPECT_TRUE(Near(Under(shot, {3.75f, 0.25f}), {153, 51, 77, 255}, 3)) << "half-transparent red over the background";
}

TEST_F(SceneRendererTest, HigherSortingOrderDrawsOnTopAndTiesKeepCreationOrder) {
  auto& below = Sprite({-4, 2}, "Pictures/Quads", -1);
  auto& square = Square({-4, 2});
  auto& later = Sprite({2, 2}, "Pictures/Quads");
  Square({2, 2});  // same order, made later: covers the sprite
  Sprite({0, 0}, "Pictures/Quads").gameObject().SetActive(false);
  Picture shot = Shoot();
  EXPECT_TRUE(Near(Under(shot, {-4.25f, 2.25f}), kRed)) << "the sprite at order -1 is under the skeleton";
  EXPECT_TRUE(Near(Under(shot, {2.25f, 2.25f}), kRed)) << "the square made after the sprite covers it";
  EXPECT_TRUE(Near(Under(shot, {0.25f, -0.25f}), kBackground)) << "an inactive sprite draws nothing";
  below.sortingOrder = 1;
  shot = Shoot();
  EXPECT_TRUE(Near(Under(shot, {-4.25f, -0.25f + 2}), kBlue)) << "raised above the skeleton";

  const auto order = backend::sdl::CollectDrawables();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].skeleton, &square);
  EXPECT_EQ(order[1].sprite, &later);
  EXPECT_NE(order[2].skeleton, nullptr);
  EXPECT_EQ(order[3].sprite, &below);
}

TEST_F(SceneRendererTest, AMissingPictureLogsOnceAndDrawsNothing) {
  Sprite({0, 0}, "Sprites/NotDrawnYet");
  Square({-4, 2});
  for (int frame = 0; frame < 3; ++frame) {
    const Picture shot = Shoot();
    EXPECT_TRUE(Near(Under(shot, {0, 0}), kBackground));
    EXPECT_TRUE(Near(Under(shot, {-4, 2}), kRed)) << "the rest of the frame still draws";
  }
  int lines = 0;
  for (const auto& line : Debug::Lines()) lines += line.text.find("Sprites/NotDrawnYet") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(SceneRendererTest, WithoutACameraTheFrameIsBlack) {
  camera->SetEnabled(false);
  Square({0, 0});
  const Picture shot = Shoot();
  EXPECT_TRUE(Near(shot.At(kW / 2, kH / 2), {0, 0, 0, 255}));
}

TEST_F(SceneRendererTest, AWrittenScreenshotReadsBackAndFailuresAreReported) {
  Square({0, 0});
  const std::string path = (assets / "shot.png").string();
  std::string error;
  ASSERT_TRUE(backend::sdl::Screenshot::Write(path, kW, kH, error)) << error;
  auto back = backend::sdl::ReadPicture(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, kW);
  EXPECT_EQ(back->height, kH);
  EXPECT_TRUE(Near(back->At(kW / 2, kH / 2), kRed));
  EXPECT_TRUE(Near(back->At(0, kH - 1), kBackground));

  EXPECT_FALSE(backend::sdl::Screenshot::Write((assets / "no/such/dir/shot.png").string(), kW, kH, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(backend::sdl::ReadPicture((assets / "missing.png").string(), error));
}

}  // namespace

// Shadows and markers of many figures share a sorting order and alternate pictures: batched, they
// take a call per picture, yet overlapping ones keep their order, nothing crosses a skeleton of
// the same order, and whatever is partly in view is drawn. The picture must not change at all.
TEST_F(SceneRendererTest, BatchingAndCullingLeaveThePictureAsItWas) {
  for (int i = 0; i < 6; ++i) {
    Sprite({-7.f + 2.f * static_cast<float>(i), 3.5f}, "Pictures/Dot");
    Sprite({-7.f + 2.f * static_cast<float>(i), 2.f}, "Pictures/Quads");
  }
  // Dot, quads, dot piled up: the later dot must stay over the quads.
  Sprite({-4, -2}, "Pictures/Dot");
  Sprite({-3.8f, -2}, "Pictures/Quads");
  Sprite({-3.6f, -2}, "Pictures/Dot");
  // A skeleton of the same order among the sprites, with sprites on both sides of it in the list.
  Sprite({1.8f, -2}, "Pictures/Dot");
  Square({2, -2});
  Sprite({2.2f, -2}, "Pictures/Dot");
  Sprite({2.4f, -2}, "Pictures/Quads");
  // Partly past the edges (the target spans x -8..8, y -5..5), and far out.
  Sprite({-8.3f, 0}, "Pictures/Quads");
  Square({8.4f, 0}).transform().SetLocalScale({1.2f, 1.2f, 1});
  Sprite({0, 5.4f}, "Pictures/Dot").transform().SetLocalScale({2, 2, 1});
  Sprite({60, 0}, "Pictures/Quads");
  Square({0, -40});

  uint64_t plainCalls = 0, batchedCalls = 0;
  const Picture plain = ShootWith(false, plainCalls);
  const Picture batched = ShootWith(true, batchedCalls);
  int differing = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i) differing += plain.pixels[i] == batched.pixels[i] ? 0 : 1;
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(Near(Under(batched, {-7.95f, 0.25f}), kGreen)) << "the sprite half past the left edge";
  EXPECT_TRUE(Near(Under(batched, {7.95f, 0}), kRed)) << "the skeleton half past the right edge";
  EXPECT_TRUE(Near(Under(batched, {-3.5f, -2}), Under(plain, {-3.5f, -2}))) << "the later dot over the quads";
  EXPECT_LT(batchedCalls, plainCalls);
  // Twelve alternating sprites in a row took twelve calls unbatched; grouped they take two.
  EXPECT_LE(batchedCalls + 10, plainCalls);
}

TEST_F(SceneRendererTest, WhatLiesFarOutsideTheViewCostsNoCall) {
  uint64_t empty = 0, far = 0;
  ShootWith(true, empty);
  Sprite({60, 0}, "Pictures/Quads");
  Square({0, -40});
  ShootWith(true, far);
  EXPECT_EQ(far, empty);
}

// A figure far out of sight between two sprites of one picture must not split their batch: it is
// found out of sight only once its vertices are written, so nothing of it may be handed over first.
TEST_F(SceneRendererTest, AFigureOutOfSightBetweenSpritesOfOnePictureCostsNoCall) {
  Sprite({-2, 0}, "Pictures/Dot");
  auto& square = Square({0, -40});
  Sprite({2, 0}, "Pictures/Dot");
  uint64_t alone = 0, between = 0;
  ShootWith(true, between);
  square.gameObject().SetActive(false);
  ShootWith(true, alone);
  EXPECT_EQ(alone, 1u);
  EXPECT_EQ(between, alone);
}
