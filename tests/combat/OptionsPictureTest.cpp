// The two options players ask for, checked on pictures of the fight drawn offscreen: reduced
// flashing keeps the special moves from darkening the screen or moving the camera, and
// colour-blind mode tells the enemy kinds and their range markers apart by outline, not by colour
// alone.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "FightFixture.h"
#include "game/core/FadeManager.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/Attachment.h"
#include "platform/skeleton/Slot.h"

using backend::sdl::Picture;

namespace {

constexpr int kW = 640, kH = 360;

Picture Shot() {
  std::string error;
  auto picture = backend::sdl::Screenshot::Capture(kW, kH, error);
  EXPECT_TRUE(picture) << error;
  return picture ? *picture : Picture();
}

// Mean brightness (0 to 255) of the box [x0, x1) × [y0, y1), origin bottom left.
float Brightness(const Picture& p, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      const auto c = p.At(x, y);
      sum += (c.r + c.g + c.b) / 3.0;
    }
  return n ? static_cast<float>(sum / n) : 0;
}

// The pixels where two pictures of the same frame differ: what the one object shown in only one
// of them covers.
using Mask = std::vector<bool>;

Mask Difference(const Picture& with, const Picture& without) {
  Mask mask(with.pixels.size());
  for (size_t i = 0; i < mask.size(); ++i) {
    const auto a = with.pixels[i], b = without.pixels[i];
    mask[i] = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
  }
  return mask;
}

// How unlike two shapes are: the share of their pixels that only one of them covers (0 the same
// shape, 1 nothing in common).
float Unlike(const Mask& a, const Mask& b) {
  int either = 0, one = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    either += a[i] || b[i];
    one += a[i] != b[i];
  }
  return either ? static_cast<float>(one) / static_cast<float>(either) : 0;
}

class OptionsPictureTest : public FightTest {
 protected:
  static void SetUpTestSuite() { backend::sdl::UseHeadlessDrivers(); }
  void SetUp() override {
    FightTest::SetUp();
    engine::Screen::SetSize(kW, kH);
    ItemById("sword1").baseStats = {44, 1, 0, 10};  // slow motion only
  }
  void TearDown() override {
    FadeManager::instance = nullptr;
    FightTest::TearDown();
  }
  // The sky in the top left quarter: clear of the fighter, its effects and the gauges.
  static float Sky(const Picture& p) { return Brightness(p, 10, kH * 3 / 4, kW / 4, kH - 10); }

  // The marker of an enemy of `kind` standing at x 3 beside the fighter, as the pixels it covers.
  Mask MarkerOf(char kind) {
    Build();
    Npc& n = Place(kind, 1, 3);
    Frames(2);
    const Picture with = Shot();
    n.rangeMarker->gameObject().SetActive(false);
    const Picture without = Shot();
    Mask m = Difference(with, without);
    engine::Engine::Reset();
    return m;
  }
};

TEST_F(OptionsPictureTest, ReducedFlashingKeepsTheSlowMotionMomentAsBrightAsTheFightAndTheCameraStill) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced flashing" : "as designed");
    SetupManager::isReducedFlash = reduced;
    Build();
    P().slowTimeProcTime = 0;
    const float before = Sky(Shot());
    TapRight();
    ASSERT_TRUE(RunUntil([&] { return engine::Time::timeScale() == CharacterController::kSlowTimeScale; }, 2));
    Frames(30);
    const float during = Sky(Shot());
    if (reduced) {
      EXPECT_NEAR(during, before, 3) << "no darkening at all";
    } else {
      EXPECT_LT(during, before * 0.75f) << "the screen darkens for the slow motion";
    }
    // A dash to an empty side: a miss, which shakes the camera, after a strike's kick.
    TapLeft();
    ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Recovering; }, 1));
    EXPECT_EQ(scene.shake->isShaking(), !reduced);
    ASSERT_FALSE(kicks.empty());
    EXPECT_EQ(kicks.back() == engine::Vec3(), reduced) << "the strike's camera kick";
    engine::Engine::Reset();
    FadeManager::instance = nullptr;
    kicks.clear();
  }
}

TEST_F(OptionsPictureTest, ReducedFlashingKeepsTheLightningMomentUndarkenedAndItsBoltSubdued) {
  ItemById("sword1").baseStats = {44, 1, 10, 0};  // lightning only
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced flashing" : "as designed");
    SetupManager::isReducedFlash = reduced;
    Build();
    Place('1', 1, 6);
    P().lightningProcTime = 0;
    const float before = Sky(Shot());
    TapRight();
    ASSERT_TRUE(RunUntil([&] { return P().anim->CurrentName(0) == "LightningGod"; }, 1));
    Frames(20);  // the darkening has reached its depth; the bolt has not struck yet
    const float during = Sky(Shot());
    if (reduced) EXPECT_NEAR(during, before, 3);
    else EXPECT_LT(during, before * 0.75f);
    ASSERT_TRUE(RunUntil([&] { return P().lightningEffect->activeSelf(); }, 1));
    const auto* bolt = P().lightningEffect->GetComponent<render::SpriteRenderer>();
    ASSERT_TRUE(bolt);
    EXPECT_FLOAT_EQ(bolt->color.a, reduced ? CharacterController::kSubduedBolt : 1);
    EXPECT_EQ(scene.shake->isShaking(), !reduced) << "the strike's heavy shake";
    engine::Engine::Reset();
    FadeManager::instance = nullptr;
  }
}

TEST_F(OptionsPictureTest, ColourBlindMarkersDifferByOutlineWhereTheUsualOnesDifferOnlyByColour) {
  for (const bool colorBlind : {false, true}) {
    SCOPED_TRACE(colorBlind ? "colour-blind mode" : "usual markers");
    SetupManager::isColorBlindMode = colorBlind;
    const std::array<Mask, 3> marker = {MarkerOf('1'), MarkerOf('2'), MarkerOf('3')};
    for (const Mask& m : marker) ASSERT_GT(std::count(m.begin(), m.end(), true), 100) << "a marker is drawn";
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b) {
        const float unlike = Unlike(marker[static_cast<size_t>(a)], marker[static_cast<size_t>(b)]);
        if (colorBlind) EXPECT_GT(unlike, 0.35f) << "kinds " << a << " and " << b;
        else EXPECT_LT(unlike, 0.2f) << "kinds " << a << " and " << b;
      }
  }
}

TEST_F(OptionsPictureTest, ColourBlindModeCrownsTheBruteAndTheBlinkerWithTheirOwnHeadPieces) {
  struct Case {
    char kind;
    const char* mark;  // what the head shows in colour-blind mode
  };
  for (const bool colorBlind : {false, true}) {
    SetupManager::isColorBlindMode = colorBlind;
    Build();
    for (const Case c : {Case{'1', ""}, Case{'2', "Kinds/brute"}, Case{'3', "Kinds/blinker"}}) {
      Npc& n = Place(c.kind, 1, 6);
      Frame();
      const skeleton::Slot* hat = n.anim->skeleton()->FindSlot("Hat");
      ASSERT_TRUE(hat);
      const std::string shown = hat->attachment ? hat->attachment->name : "";
      EXPECT_EQ(shown, colorBlind ? c.mark : "") << c.kind;
    }
    engine::Engine::Reset();
  }
}

}  // namespace
