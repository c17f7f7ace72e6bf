// The interface's pictures, plain tints and texts share atlas pages: a screen of them draws in one
// geometry call, and what it shows stays right while changing texts fill the pages and they are
// reset. Small canvases built here on a 320 × 200 target at a 320 × 200 reference.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/FontFile.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/backend/sdl/SceneRenderer.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TempDir.h"

using namespace engine;
using backend::sdl::Picture;
using backend::sdl::Rgba;

namespace {

namespace fs = std::filesystem;

// The target and the canvas's reference share this size, so one canvas unit is one pixel and the
// checks can sample at the offsets the elements were given.
constexpr int kW = 320, kH = 200;

// A renderer drawing into memory, kept from frame to frame as a window's is.
class Target {
 public:
  // Each member is built from the one before it, so they must stay declared in this order. RGBA32
  // keeps the bytes as r, g, b, a on every platform, which lets Draw copy rows straight into Rgba
  // pixels.
  Target()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        scene_(std::make_unique<backend::sdl::SceneRenderer>(renderer_)) {}
  // Taken down in reverse: the scene while its renderer still exists, then the renderer, then the
  // surface it draws into. The reset is explicit because members are destroyed only after this
  // body has run.
  ~Target() {
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // Draws a frame; returns its pixels and the geometry calls it took.
  Picture Draw(uint64_t& calls) {
    // The counter runs on over the scene's life, so a frame's own calls are the difference.
    const uint64_t before = scene_->drawCalls();
    scene_->Draw(kW, kH);
    // SDL may queue drawing until the present; reading the surface before it could miss part of
    // the frame.
    SDL_RenderPresent(renderer_);
    calls = scene_->drawCalls() - before;
    Picture out(kW, kH);
    SDL_LockSurface(surface_);
    // Row by row, since a surface's pitch may be more than the 320 × 4 = 1280 bytes of its pixels.
    for (int row = 0; row < kH; ++row)
      std::memcpy(&out.pixels[static_cast<size_t>(row) * kW],
                  static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch, static_cast<size_t>(kW) * 4);
    SDL_UnlockSurface(surface_);
    return out;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<backend::sdl::SceneRenderer> scene_;
};

class InterfaceAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    backend::sdl::UseHeadlessDrivers();
    folder = std::make_unique<test_support::TempDir>("dravo-atlas");
    fs::create_directories(folder->path() / "Pictures");
    Picture halves(60, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) halves.At(x, y) = x < 30 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    std::string error;
    ASSERT_TRUE(backend::sdl::WritePng(halves, (folder->path() / "Pictures/Halves.png").string(), error)) << error;
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    Resources::SetRoot(folder->path().string());
    auto& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({0, 0, -10});
    // In bytes this is 51, 102, 153, so a piece that was not drawn fails the checks for channels
    // above 240.
    cam.AddComponent<render::Camera>().backgroundColor = Color(0.2f, 0.4f, 0.6f);
    GameObject& o = GameObject::Create("Canvas");
    o.AddComponent<ui::Canvas>().referenceResolution = {kW, kH};
    canvas = &o;
  }
  void TearDown() override { Engine::Reset(); }

  // The element covers the canvas from `offset` to `offset` + `size`: {60, 30} at {10, 150} spans
  // x 10 to 70 and y 150 to 180. The caller adds the component that draws.
  GameObject& Element(Vec2 size, Vec2 offset) {
    GameObject& o = GameObject::Create("Element", &canvas->transform());
    o.AddComponent<ui::UiRect>().PinTo({0, 0}, size, offset);
    return o;
  }
  ui::Label& Text(Vec2 size, Vec2 offset, const std::string& text, float fontSize) {
    auto& label = Element(size, offset).AddComponent<ui::Label>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    return label;
  }
  // A row of pictures, plain tints and texts, one after another as a panel has them.
  void BuildPanel() {
    // Columns start at x 10, 85, 160 and 235. The widest piece is 70, under the step of 75, so
    // nothing overlaps and the last text ends at 305, inside the target.
    for (int i = 0; i < 4; ++i) {
      const float x = 10 + 75.f * static_cast<float>(i);
      Element({60, 30}, {x, 150}).AddComponent<ui::Image>().sprite = "Pictures/Halves";
      Element({60, 20}, {x, 110}).AddComponent<ui::Image>().color = Color(1, 1, 0);
      Text({70, 30}, {x, 60}, "Lv. " + std::to_string(i + 1), 16);
    }
  }

  static inline std::unique_ptr<test_support::TempDir> folder;
  GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(InterfaceAtlasTest, APanelOfPicturesTintsAndTextsDrawsInOneCallAndLooksAsBefore) {
  if (backend::sdl::FindFontFile().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  BuildPanel();
  Target target;
  uint64_t calls = 0;
  target.Draw(calls);
  // The second frame overwrites the first's count, so the one judged is a frame whose pictures and
  // texts the renderer has met before.
  const Picture shot = target.Draw(calls);
  EXPECT_EQ(calls, 1u) << "twelve pieces, one page";
  for (int i = 0; i < 4; ++i) {
    const int x = 10 + 75 * i;
    // Samples lie well inside each piece, away from edges and from the colour change at x + 30:
    // row 165 is the middle of the picture (150 to 180), row 120 that of the tint (110 to 130).
    const Rgba left = shot.At(x + 5, 165), right = shot.At(x + 55, 165), tint = shot.At(x + 30, 120);
    EXPECT_TRUE(left.r > 240 && left.g < 15) << "the picture's red half, piece " << i;
    EXPECT_TRUE(right.g > 240 && right.r < 15) << "the picture's green half, piece " << i;
    EXPECT_TRUE(tint.r > 240 && tint.g > 240 && tint.b < 15) << "the plain tint, piece " << i;
  }
}

TEST_F(InterfaceAtlasTest, WhatShowsStaysRightWhileChangingTextsFillThePages) {
  if (backend::sdl::FindFontFile().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  BuildPanel();
  // Large texts beyond the target's edge that change every frame: each needs new room on a page.
  std::vector<ui::Label*> churn;
  for (int i = 0; i < 6; ++i) churn.push_back(&Text({1000, 200}, {400, 200.f * static_cast<float>(i)}, "", 90));
  uint64_t calls = 0;
  Target fresh;
  // The reference comes from a renderer of its own while the churning labels are still empty. They
  // start at x 400, past the 320 wide target, so their later texts must not alter a pixel of it.
  const Picture want = fresh.Draw(calls);
  // One target serves all sixty frames so that its pages carry over; a new one per frame would
  // start with empty pages and never fill them.
  Target target;
  for (int frame = 0; frame < 60; ++frame) {
    // Frame and index make all 6 × 60 = 360 texts different, so none can reuse room taken by an
    // earlier one.
    for (size_t i = 0; i < churn.size(); ++i)
      churn[i]->SetText("frame " + std::to_string(frame) + " text " + std::to_string(i) + " WWWWW");
    const Picture got = target.Draw(calls);
    ASSERT_EQ(std::memcmp(got.pixels.data(), want.pixels.data(), got.pixels.size() * sizeof(Rgba)), 0)
        << "frame " << frame << " differs from a first drawing";
  }
}
