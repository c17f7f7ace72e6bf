// The interface drawn over the world, from small canvases built here on a 320 × 200 target at a
// 320 × 200 reference, so canvas units are pixels (origin bottom left, as Picture::At reads).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/backend/sdl/FontFile.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TempDir.h"

using namespace engine;
using backend::sdl::Picture;
using backend::sdl::Rgba;

namespace {

namespace fs = std::filesystem;

// Draws canvases through the real screenshot path and judges the frames by counting or probing
// pixels. The suite writes one red and green picture to a temporary folder. Before each test the
// fixture resets the engine and makes a camera and an empty canvas. A test then adds elements
// through Element and Tint, calls Shoot, and checks colours with Near and Count. The last test
// needs no engine: it checks the font file search that the label tests rely on to decide whether
// they can run.
constexpr int kW = 320, kH = 200;
constexpr Rgba kBackground{51, 102, 153, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Alpha is not compared, and the tolerance applies to each channel on its own.
bool Near(Rgba a, Rgba b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The pixels of the box [x0, x1) × [y0, y1) for which `test` holds.
int Count(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(Rgba)>& test) {
  // The upper bounds are excluded, so boxes that share an edge count no pixel twice. Nothing is
  // clipped here: the caller keeps the box inside the picture.
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(p.At(x, y)) ? 1 : 0;
  return n;
}

// The folder with its picture is shared by the whole suite, while the engine, camera and canvas
// are made afresh for each test, so no test sees another's elements.
class InterfaceDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    backend::sdl::UseHeadlessDrivers();
    folder = std::make_unique<test_support::TempDir>("dravo-interface");
    assets = folder->path();
    fs::create_directories(assets / "Pictures");
    // 100 × 50: red on the left half, green on the right.
    Picture halves(100, 50);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) halves.At(x, y) = x < 50 ? kRed : kGreen;
    std::string error;
    // The tests name this picture without folder root or extension, "Pictures/Halves", because
    // SetUp makes the folder the resource root.
    ASSERT_TRUE(backend::sdl::WritePng(halves, (assets / "Pictures/Halves.png").string(), error)) << error;
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    // The reset comes before anything is created, so the camera and canvas below belong to the
    // engine state that the test draws.
    Engine::Reset();
    Debug::SetEcho(false);
    Debug::ClearLog();
    Resources::SetRoot(assets.string());
    auto& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({0, 0, -10});
    // Must agree with kBackground: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    cam.AddComponent<render::Camera>().backgroundColor = Color(0.2f, 0.4f, 0.6f);
    canvas = &Canvas(0);
  }
  void TearDown() override { Engine::Reset(); }

  static GameObject& Canvas(int order) {
    GameObject& o = GameObject::Create("Canvas");
    auto& c = o.AddComponent<ui::Canvas>();
    c.referenceResolution = {kW, kH};
    c.sortingOrder = order;
    return o;
  }
  // An element pinned to `corner` of its parent, `size` large, moved by `offset`.
  static GameObject& Element(GameObject& parent, Vec2 corner, Vec2 size, Vec2 offset = {}) {
    GameObject& o = GameObject::Create("Element", &parent.transform());
    // The element's own matching corner lands on the parent's corner before the offset moves it.
    // With corner (1, 1), size 20 × 20 and offset (-5, -5) it covers x 295 to 315 and y 175 to
    // 195.
    o.AddComponent<ui::UiRect>().PinTo(corner, size, offset);
    return o;
  }
  static ui::Image& Tint(GameObject& o, Color c) {
    auto& image = o.AddComponent<ui::Image>();
    image.color = c;
    return image;
  }
  // A failed capture is recorded as a test failure and answered with a picture of the usual size,
  // so the caller's pixel reads stay in range. ASSERT_TRUE cannot be used here, as it needs a
  // function returning void.
  static Picture Shoot() {
    std::string error;
    auto shot = backend::sdl::Screenshot::Capture(kW, kH, error);
    EXPECT_TRUE(shot) << error;
    return shot ? *shot : Picture(kW, kH);
  }

  static inline std::unique_ptr<test_support::TempDir> folder;
  static inline fs::path assets;
  // Set again by each SetUp; the object is created through the engine and not deleted here.
  GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(InterfaceDrawTest, ImagesLandWhereTheLayoutPutsThemOverTheWorld) {
  Tint(Element(*canvas, {0, 0}, {40, 30}, {10, 10}), {1, 0, 0, 1});
  Tint(Element(*canvas, {1, 1}, {20, 20}, {-5, -5}), {0, 1, 0, 1});
  // A world sprite beneath the red image does not show through it.
  auto& sprite = GameObject::Create("Sprite");
  sprite.AddComponent<render::SpriteRenderer>().sprite = "Pictures/Halves";
  sprite.transform().SetPosition({-5, -3.5f, 0});  // centred near (30, 30) in pixels
  const Picture shot = Shoot();
  EXPECT_EQ(Count(shot, 10, 10, 50, 40, [](Rgba c) { return Near(c, kRed); }), 40 * 30);
  EXPECT_EQ(Count(shot, 295, 175, 315, 195, [](Rgba c) { return Near(c, kGreen); }), 20 * 20);
  // Probes just past the edges. The red image's last column is 49 and its last row 39, so 50 and
  // 40 must already be free of it, as must 9 on the near sides.
  for (auto [x, y] : {std::pair{9, 20}, {50, 20}, {20, 9}, {20, 40}, {294, 185}, {315, 185}, {305, 195}})
    EXPECT_FALSE(Near(shot.At(x, y), kRed) || Near(shot.At(x, y), kGreen)) << x << "," << y;
}

TEST_F(InterfaceDrawTest, FillsCoverTheirShareOfTheRectangle) {
  ui::Image& half = Tint(Element(*canvas, {0, 0}, {80, 40}, {100, 50}), {0, 0, 1, 1});
  // Without a fill method set, the fill runs from the left: half of 80 pixels paints x 100 to 140
  // and leaves 140 to 180 bare.
  half.SetFillAmount(0.5f);
  ui::Image& quarter = Tint(Element(*canvas, {0, 0}, {60, 60}, {200, 100}), {0, 0, 1, 1});
  quarter.fillMethod = ui::Image::FillMethod::Radial360;
  quarter.SetFillAmount(0.25f);
  const Picture shot = Shoot();
  // The wide tolerance accepts partly covered edge pixels, yet still rejects the background, which
  // is 102 away from blue in both green and blue.
  const auto blue = [](Rgba c) { return Near(c, kBlue, 60); };
  EXPECT_EQ(Count(shot, 100, 50, 140, 90, blue), 40 * 40);
  EXPECT_EQ(Count(shot, 140, 50, 180, 90, blue), 0);
  // A quarter of 60 × 60 is 900 pixels. The margin of 40 allows for the pixels along the two cuts,
  // each 30 long, that meet at the centre (230, 130).
  EXPECT_NEAR(Count(shot, 200, 100, 260, 160, blue), 900, 40);
  EXPECT_TRUE(blue(shot.At(245, 145)));  // the sweep starts straight up and turns clockwise
  EXPECT_FALSE(blue(shot.At(215, 145)));
  EXPECT_FALSE(blue(shot.At(245, 115)));
}

TEST_F(InterfaceDrawTest, PicturesStretchOrKeepTheirProportionsAndGroupsFadeThem) {
  GameObject& stretched = Element(*canvas, {0, 0}, {100, 100}, {0, 0});
  stretched.AddComponent<ui::Image>().sprite = "Pictures/Halves";
  GameObject& kept = Element(*canvas, {0, 0}, {100, 100}, {200, 0});
  auto& keptImage = kept.AddComponent<ui::Image>();
  keptImage.sprite = "Pictures/Halves";
  keptImage.preserveAspect = true;
  GameObject& faded = Element(*canvas, {0, 1}, {40, 40});
  Tint(faded, {1, 1, 1, 1});
  faded.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
  GameObject& hidden = Element(*canvas, {0, 1}, {40, 40}, {100, 0});
  Tint(hidden, {1, 1, 1, 1});
  hidden.AddComponent<ui::CanvasGroup>().SetAlpha(0);
  const Picture shot = Shoot();
  // Row 90 tells stretching from keeping proportions: a 2:1 picture kept in this square would end
  // at row 75.
  EXPECT_TRUE(Near(shot.At(20, 90), kRed, 8));
  EXPECT_TRUE(Near(shot.At(80, 90), kGreen, 8));
  EXPECT_TRUE(Near(shot.At(230, 50), kRed, 8));
  EXPECT_TRUE(Near(shot.At(270, 50), kGreen, 8));
  EXPECT_TRUE(Near(shot.At(250, 90), kBackground));  // above the 2:1 picture kept in a square
  EXPECT_TRUE(Near(shot.At(250, 10), kBackground));
  // White at half alpha over the background gives the mean of the two: (51 + 255) / 2 = 153, (102
  // + 255) / 2 = 178.5 and (153 + 255) / 2 = 204.
  EXPECT_TRUE(Near(shot.At(20, 180), {153, 178, 204, 255}, 3));
  EXPECT_TRUE(Near(shot.At(120, 180), kBackground));
}

// A canvas scaled to a screen between its sizes puts pictures between pixels; each still shows,
// edge to edge on whole pixels.
TEST_F(InterfaceDrawTest, PicturesBetweenPixelsStillShowOnWholePixels) {
  for (float offset : {0.2f, 0.4f, 0.5f, 0.6f, 0.8f}) {
    SCOPED_TRACE(offset);
    GameObject& o = Element(*canvas, {0, 0}, {73.6f, 40.3f}, {19.2f + offset, 20.4f + offset});
    o.AddComponent<ui::Image>().sprite = "Pictures/Halves";
    const Picture shot = Shoot();
    // Each edge is rounded on its own, not the size, so the painted width varies with the offset.
    // At 0.2 the edges 19.4 and 93.0 give 19 to 93, 74 pixels; at 0.5, 19.7 and 93.3 give 20 to
    // 93, only 73.
    const int x0 = static_cast<int>(std::round(19.2f + offset)), x1 = static_cast<int>(std::round(19.2f + offset + 73.6f));
    const int y0 = static_cast<int>(std::round(20.4f + offset)), y1 = static_cast<int>(std::round(20.4f + offset + 40.3f));
    const auto painted = [](Rgba c) { return Near(c, kRed, 8) || Near(c, kGreen, 8); };
    EXPECT_EQ(Count(shot, x0, y0, x1, y1, painted), (x1 - x0) * (y1 - y0));
    // One-pixel columns on either side must stay bare, so a picture spread over an extra column
    // fails as surely as one with a gap.
    EXPECT_EQ(Count(shot, x0 - 1, y0, x0, y1, painted) + Count(shot, x1, y0, x1 + 1, y1, painted), 0);
    // The element must be gone before the next pass. Left from offset 0.2, it would still paint
    // column 19, which the pass at 0.4 expects to be bare.
    Destroy(&o);
    Engine::Step(0.016f);
  }
}

TEST_F(InterfaceDrawTest, AHigherCanvasDrawsOverALowerOneMadeLater) {
  Tint(Element(*canvas, {0, 0}, {100, 100}), {0, 1, 0, 1});
  GameObject& top = Canvas(1);
  Tint(Element(top, {0, 0}, {50, 50}), {1, 0, 0, 1});
  GameObject& below = Canvas(-1);
  // Made last and as large as the green image, so it would hide everything if creation order
  // decided between canvases.
  Tint(Element(below, {0, 0}, {100, 100}), {0, 0, 1, 1});
  const Picture shot = Shoot();
  EXPECT_TRUE(Near(shot.At(25, 25), kRed));
  EXPECT_TRUE(Near(shot.At(75, 75), kGreen));
}

TEST_F(InterfaceDrawTest, LabelsDrawTheirColouredTextInsideTheirRectangle) {
  if (backend::sdl::FindFontFile().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  GameObject& box = Element(*canvas, {0, 0}, {200, 40}, {20, 100});
  auto& label = box.AddComponent<ui::Label>();
  label.SetText("Hello <color=#ff0000>red</color>");
  label.SetFontSize(20);
  label.SetAlignment(ui::Label::HorizontalAlign::Left, ui::Label::VerticalAlign::Middle);
  Picture shot = Shoot();
  // Any clear departure from the background counts as ink, soft letter edges included, whatever
  // the text's colour.
  const auto ink = [](Rgba c) { return !Near(c, kBackground, 10); };
  const auto red = [](Rgba c) { return c.r > 180 && c.g < 90 && c.b < 90; };
  EXPECT_GT(Count(shot, 20, 100, 220, 140, ink), 100);
  EXPECT_GT(Count(shot, 20, 100, 220, 140, red), 20);
  // The full-width strips under and over the box must hold no ink.
  EXPECT_EQ(Count(shot, 0, 0, kW, 100, ink) + Count(shot, 0, 140, kW, kH, ink), 0);
  EXPECT_EQ(Count(shot, 130, 100, 220, 140, ink), 0);  // left aligned: the right of the box is empty

  // The same label is changed after it was drawn, so the next frame must follow the new alignment.
  // The text took at most 110 pixels from the left edge at 20, so it must now fit between 110 and
  // 220.
  label.SetAlignment(ui::Label::HorizontalAlign::Right, ui::Label::VerticalAlign::Top);
  shot = Shoot();
  EXPECT_EQ(Count(shot, 20, 100, 110, 140, ink), 0);
  EXPECT_GT(Count(shot, 110, 100, 220, 140, ink), 100);

  // Empty text must clear the letters of the earlier frames as well as draw none.
  label.SetText("");
  shot = Shoot();
  EXPECT_EQ(Count(shot, 0, 0, kW, kH, ink), 0);
}

// A high-density screen has twice the pixels of the window's size: the canvas scales by 2 and the
// letters must be drawn from the font at twice the size, not as a picture of the small ones
// stretched. Stretched letters keep their share of soft edge pixels; redrawn ones halve it.
TEST_F(InterfaceDrawTest, TextOnATwiceAsDenseScreenIsDrawnSharpAtItsPixelSize) {
  if (backend::sdl::FindFontFile().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  GameObject& box = Element(*canvas, {0, 0}, {300, 60}, {10, 70});
  auto& label = box.AddComponent<ui::Label>();
  label.SetText("Hamburgefonstiv");
  label.SetFontSize(24);
  label.SetColor(Color::white());
  const auto softShare = [](int scale) {
    std::string error;
    const auto shot = backend::sdl::Screenshot::Capture(kW * scale, kH * scale, error);
    EXPECT_TRUE(shot) << error;
    // The worst possible share, so a failed dense capture cannot pass the comparison below.
    if (!shot) return 1.0f;
    int soft = 0, ink = 0;
    for (const Rgba c : shot->pixels) {
      // Coverage read from green: 0 at the background's 102, 1 at white's 255. A value of 179
      // gives 77 / 153, about 0.5, a soft edge pixel.
      const float t = (static_cast<float>(c.g) - kBackground.g) / (255.0f - kBackground.g);
      if (t > 0.1f) ++ink;
      if (t > 0.1f && t < 0.9f) ++soft;
    }
    // Ink is an area, so the least amount grows with the square of the scale: 300 pixels at 1x,
    // 1200 at 2x.
    EXPECT_GT(ink, 300 * scale * scale);
    return ink ? static_cast<float>(soft) / static_cast<float>(ink) : 1.0f;
  };
  const float normal = softShare(1), dense = softShare(2);
  // Soft pixels follow the outline, which doubles, while ink quadruples. Redrawn letters thus give
  // a ratio near 0.5 and stretched ones near 1; 0.8 lies between.
  EXPECT_LT(dense, normal * 0.8f) << "soft edges: " << normal << " at 1x, " << dense << " at 2x";
}

TEST(FontFile, TheFixedPathFirstThenTheFirstMatchBelowTheFolders) {
  const test_support::TempDir folder("dravo-fonts");
  const fs::path& root = folder.path();
  fs::create_directories(root / "a" / "deep" / "er");
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // search. Its content is no font: the search goes by path and name alone.
  std::ofstream((root / "a" / "deep" / "er" / "Face.ttf").string()) << "x";
  std::ofstream((root / "fixed.ttf").string()) << "x";
  using backend::sdl::FindFontFile;
  const std::string missing = (root / "nowhere").string();
  // Face.ttf also exists below the folder given, so this shows that an existing fixed path wins.
  EXPECT_EQ(FindFontFile({(root / "fixed.ttf").string()}, {(root / "a").string()}, "Face.ttf"), (root / "fixed.ttf").string());
  // A fixed path and a folder that do not exist are passed over without ending the search, which
  // then goes two levels down.
  EXPECT_EQ(FindFontFile({missing}, {missing, (root / "a").string()}, "Face.ttf"),
            (root / "a" / "deep" / "er" / "Face.ttf").string());
  EXPECT_EQ(FindFontFile({missing}, {(root / "a").string()}, "Other.ttf"), "");
}
