// Offscreen pictures of dressed figures (software renderer): what gear, glows, capes, trails
// and masks put on screen. The camera shows 2.4 units around the figure on 320 × 320 pixels.
#include <cstdlib>

#include "FigureFixture.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/WeaponTrail.h"

namespace {

using backend::sdl::Picture;
using backend::sdl::Rgba;

constexpr int kSize = 320;
// Must equal the camera's background colour set in SetUp, since tests compare pixels with it.
constexpr Rgba kBackground{128, 128, 128, 255};

// Compares each colour channel by itself, the tolerance included, and ignores alpha.
bool Near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int CountNear(const Picture& p, Rgba colour, int tolerance = 10) {
  int n = 0;
  for (const Rgba& px : p.pixels) n += Near(px, colour, tolerance);
  return n;
}

// Counts pixels by index, so both pictures must have the same size. A difference of up to 2 per
// channel does not count.
int Differing(const Picture& a, const Picture& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += !Near(a.pixels[i], b.pixels[i], 2);
  return n;
}

class PictureTest : public FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    auto& cam = engine::GameObject::Create("Camera");
    cam.transform().SetPosition({0.2f, 1.0f, -10});
    auto& camera = cam.AddComponent<render::Camera>();
    // Half the height of the view: 2 × 1.2 = 2.4 units on 320 pixels, about 133 pixels a unit.
    // Centred on (0.2, 1), the picture covers x from -1 to 1.4 and y from -0.2 to 2.2.
    camera.orthographicSize = 1.2f;
    camera.backgroundColor = {128 / 255.f, 128 / 255.f, 128 / 255.f, 1};
  }
  // A showcase figure holding still, bare.
  Dresser& StillFigure() {
    Dresser& d = Figure();
    // With the animation frozen, two pictures differ only by what the test changes between them.
    d.anim->freeze = true;
    d.UndressAll();
    return d;
  }
  static Picture Shoot() {
    std::string error;
    auto shot = backend::sdl::Screenshot::Capture(kSize, kSize, error);
    EXPECT_TRUE(shot) << error;
    // A failed capture is recorded as a test failure, and a picture of the usual size is returned
    // so that pixel reads and comparisons still have something to work on.
    return shot ? *shot : Picture(kSize, kSize);
  }
  // Pixel at a world position, which must lie inside the camera's view: x = 0.2, the centre, falls
  // on column 160.
  static Rgba Under(const Picture& shot, engine::Vec2 p) {
    const engine::Vec2 s = render::Camera::main()->WorldToScreenPoint(p, kSize, kSize);
    return shot.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }
};

}  // namespace

TEST_F(PictureTest, ADressedFigureShowsWeaponHatAndCapeWhereABareOneShowsNone) {
  Dresser& d = StillFigure();
  const Picture bare = Shoot();
  const Rgba straw{0xe0, 0xbd, 0x5a, 255}, capeBlue{0x1f, 0x4e, 0x8c, 255};
  // The bare figure must hold none of the two colours, or the counts below would not prove that
  // the hat and the cape drew them.
  EXPECT_EQ(CountNear(bare, straw), 0);
  EXPECT_EQ(CountNear(bare, capeBlue), 0);
  ASSERT_TRUE(d.DressItem("head", "hat1", -1));
  EXPECT_GT(CountNear(Shoot(), straw), 150) << "the straw hat";
  ASSERT_TRUE(d.ToggleCloak(true, &ItemById("cape4")));
  // The cape's chain needs some frames to fall before it shows its full area.
  Frames(30);
  EXPECT_GT(CountNear(Shoot(), capeBlue), 800) << "the cape behind the figure";
  const Picture capeAndHat = Shoot();
  ASSERT_TRUE(d.DressItem("weapon", "sword1", 1));
  // Compared with the picture that already has hat and cape, and with no frame run in between, so
  // the differing pixels belong to the sword.
  EXPECT_GT(Differing(Shoot(), capeAndHat), 800) << "the sword";
}

TEST_F(PictureTest, EachGlowChangesTheWeaponOverTimeAndNothingElse) {
  Dresser& d = StillFigure();
  for (int level : {1, 4, 6}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(d.DressItem("weapon", "sword3", level));
    // The figure is frozen, so what changes over the 17 frames up to the second picture is the
    // glow.
    const Picture before = Shoot();
    Frames(17);
    const Picture after = Shoot();
    EXPECT_GT(Differing(before, after), 25) << "the glow moves";
    // Away from the sword (the figure's head and legs) nothing changes.
    for (engine::Vec2 p : {engine::Vec2{0.0f, 1.5f}, engine::Vec2{0.0f, 0.3f}})
      EXPECT_TRUE(Near(Under(before, p), Under(after, p), 2));
  }
  // Without a glow the picture holds still.
  d.weaponEffectAssigner->AssignEffect(0);
  const Picture plain = Shoot();
  Frames(17);
  EXPECT_EQ(Differing(plain, Shoot()), 0);
}

TEST_F(PictureTest, ASkinMaskRecoloursItsSlots) {
  Dresser& d = StillFigure();
  const Rgba green{0, 255, 0, 255};
  EXPECT_EQ(CountNear(Shoot(), green), 0);
  ASSERT_TRUE(d.ToggleSkin(true, &ItemById(kMaskedSkin)));
  EXPECT_GT(CountNear(Shoot(), green), 200) << "the torso takes the mask's colour";
  // A tint in the renderer's properties multiplies everything it draws.
  render::MaterialPropertyBlock block = d.renderer->propertyBlock();
  // The block is a copy: changing it has no effect until SetPropertyBlock hands it back, and
  // starting from the current one keeps the properties already set.
  block.SetColor(render::MaterialPropertyBlock::kTint, {1, 0, 0, 1});
  d.renderer->SetPropertyBlock(block);
  const Picture tinted = Shoot();
  EXPECT_EQ(CountNear(tinted, green), 0);
  EXPECT_GT(CountNear(tinted, {0, 0, 0, 255}, 2), 200) << "green times red is black";
}

// The rare skins change the figure as their names say, not only the colour of its clothes.
TEST_F(PictureTest, TheGhostIsPaleAndSeeThroughTheGoldenWarriorGoldAndTheSkeletonBones) {
  Dresser& d = StillFigure();
  d.defaultTexture = kDefaultMask;
  const engine::Vec2 head{0.0f, 1.5f}, chest{0.05f, 1.1f};
  // Taken from the bare head before any skin goes on, as the reference for flesh in the skeleton
  // checks further down.
  const Rgba flesh = Under(Shoot(), head);

  ASSERT_TRUE(d.ToggleSkin(true, &ItemById("skin6")));
  const Rgba ghost = Under(Shoot(), chest);
  EXPECT_GT(ghost.b, 150) << "pale";
  // The ghost's blue has to land between 151 and 211: lighter than the grey behind it, yet short
  // of the 0xe8 it would have if nothing shone through.
  EXPECT_LT(ghost.b, 0xe8 - 20) << "the grey behind shows through";
  EXPECT_GT(ghost.b, kBackground.b + 20);

  ASSERT_TRUE(d.ToggleSkin(true, &ItemById("skin7")));
  const Rgba gold = Under(Shoot(), head);
  EXPECT_TRUE(Near(gold, {0xe8, 0xb5, 0x3a, 255}, 12)) << "golden skin, not only golden clothes";

  ASSERT_TRUE(d.ToggleSkin(true, &ItemById("skin8")));
  const Rgba bone{0xee, 0xe8, 0xd4, 255};
  EXPECT_EQ(Attachment(d, "Torso"), "Skins/skin8/Torso");
  const Picture bones = Shoot();
  EXPECT_GT(CountNear(bones, bone, 14), 300);
  EXPECT_EQ(CountNear(bones, flesh, 6), 0) << "no flesh left";
  // A weapon switches the skeleton's skin, which puts every slot back to its setup part: the
  // bones must survive it.
  ASSERT_TRUE(d.DressItem("weapon", "sword1", 1));
  EXPECT_EQ(Attachment(d, "Torso"), "Skins/skin8/Torso");
  // Hiding and showing the weapon must keep the bones too, so it is tried on top of the dressing
  // above.
  d.SetWeaponVisible(false);
  d.SetWeaponVisible(true);
  EXPECT_EQ(Attachment(d, "Head"), "Skins/skin8/Head");
  ASSERT_TRUE(d.ToggleSkin(false, nullptr));
  EXPECT_EQ(Attachment(d, "Torso"), "Torso");
  EXPECT_GT(CountNear(Shoot(), flesh, 6), 100) << "the flesh is back";
}

TEST_F(PictureTest, LinesRunFromTheirStartToTheirEndColourAndWidth) {
  auto& o = engine::GameObject::Create("Line");
  auto& line = o.AddComponent<render::LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(0, {-1, 1, 0});
  line.SetPosition(1, {0, 1, 0});
  line.SetPosition(2, {1.2f, 1, 0});
  line.startWidth = 0.1f;
  line.endWidth = 0.5f;
  line.startColor = {1, 0, 0, 1};
  line.endColor = {0, 0, 1, 1};
  const Picture shot = Shoot();
  // Sampled 0.05 inside each end, about 2% of the way along, where the other end's colour has
  // hardly mixed in yet.
  const Rgba start = Under(shot, {-0.95f, 1}), end = Under(shot, {1.15f, 1});
  EXPECT_GT(start.r, 200);
  EXPECT_LT(start.b, 40);
  EXPECT_GT(end.b, 200);
  EXPECT_LT(end.r, 40);
  // The line is about 0.1 wide here, so it reaches some 0.05 above its middle and 0.15 is outside.
  // Near the other end the half-width is almost 0.25, so 0.2 above is still covered.
  EXPECT_TRUE(Near(Under(shot, {-0.95f, 1.15f}), kBackground, 2)) << "thin at the start";
  EXPECT_FALSE(Near(Under(shot, {1.15f, 1.2f}), kBackground, 2)) << "wide at the end";
  // The last point is at 1.2 and the cap's radius there is 0.25, so 1.3 lies within it.
  EXPECT_FALSE(Near(Under(shot, {1.3f, 1}), kBackground, 2)) << "the rounded end reaches past the last point";
}

TEST_F(PictureTest, ATrailIsAnAdditiveRibbonThatFades) {
  auto& o = engine::GameObject::Create("Trail");
  auto& tip = engine::GameObject::Create("Tip", &o.transform());
  // The blade runs from the object up to its tip, so at a height of 0.6 it spans y from 0.6 to
  // 1.2, and the samples at y = 1 fall on it.
  tip.transform().SetLocalPosition({0, 0.6f, 0});
  auto& trail = o.AddComponent<render::WeaponTrail>();
  trail.tip = &tip;
  trail.color = {1, 0.5f, 0.2f, 1};
  trail.Activate();
  for (int i = 0; i <= 6; ++i) {
    // Seven places 0.25 apart, from x = -0.8 to x = 0.7. The sample at 0.5 therefore lies in the
    // newest stretch and the one at -0.4 in an old, faded one.
    o.transform().SetPosition({-0.8f + 0.25f * static_cast<float>(i), 0.6f, 0});
    Frames(1);
  }
  const Picture swept = Shoot();
  int lit = 0, darker = 0;
  for (const Rgba& px : swept.pixels) {
    lit += px.r > kBackground.r + 20;
    darker += px.r < kBackground.r || px.g < kBackground.g || px.b < kBackground.b;
  }
  EXPECT_GT(lit, 2000) << "the band between the blade's recent places";
  EXPECT_EQ(darker, 0) << "additive light never darkens";
  EXPECT_GT(Under(swept, {0.5f, 1.0f}).r, Under(swept, {-0.4f, 1.0f}).r) << "brightest where the blade is now";
  Frames(30);
  int left = 0;
  for (const Rgba& px : Shoot().pixels) left += px.r > kBackground.r + 20;
  EXPECT_LT(left, lit / 20) << "gone once the blade rests";
  trail.Deactivate();
  // With the trail off the whole picture must be plain background, which also shows that neither
  // object draws anything itself.
  EXPECT_EQ(Differing(Shoot(), Picture(kSize, kSize, kBackground)), 0);
}
