/*
 * Resets the engine, the log and the SetupManager around each test, builds figures and reads back
 * what they wear. The assets folder is made once and shared by the suite through the static
 * `assets`; SetUp points Resources at it and loads the configuration from there. Equip and Figure
 * look up items and the skeleton in that state, so both need SetUp to have passed. Equip touches
 * only the SetupManager, so it comes before Figure when the figure is to dress itself from the
 * equipped items.
 */
#include "FigureFixture.h"

#include <filesystem>

#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/backend/sdl/PictureFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/WeaponTrail.h"

namespace fs = std::filesystem;

void FigureTest::SetUpTestSuite() {
  backend::sdl::UseHeadlessDrivers();
  assets = std::make_unique<test_support::TempDir>("dravo-appearance");
  for (const char* dir : {"Data", "Skeletons", "Sprites", "Graphics"})
    fs::create_directory_symlink(fs::path(DRAVO_ASSETS_DIR) / dir, *assets / dir);
  // A real folder, unlike the links above, because pictures are written into it; through a link
  // they would land in the shipped assets.
  fs::create_directories(*assets / "Textures");
  // A palette of one texel per slot: the torso's (its place in the fighter's draw order) is
  // green, the rest keep their own colours.
  const int torso = 15;
  backend::sdl::Picture mask(32, 1);
  for (int x = 0; x < 32; ++x) mask.At(x, 0) = x == torso ? backend::sdl::Rgba{0, 255, 0, 255} : backend::sdl::Rgba{0, 0, 0, 0};
  std::string error;
  ASSERT_TRUE(backend::sdl::WritePng(mask, (*assets / "Textures" / (std::string(kMaskedSkin) + ".png")).string(), error)) << error;
  // The same pixels as the skin1 mask, so only the texture path that Mask returns tells the two
  // apart.
  ASSERT_TRUE(backend::sdl::WritePng(mask, (*assets / "Textures/Bare.png").string(), error)) << error;
  for (const char* skin : kShippedSkins)
    fs::copy_file(fs::path(DRAVO_ASSETS_DIR) / "Textures" / (std::string(skin) + ".png"), *assets / "Textures" / (std::string(skin) + ".png"));
}

void FigureTest::SetUp() {
  engine::Engine::Reset();
  engine::Debug::ClearLog();
  engine::Debug::SetEcho(false);
  engine::Time::SetTimeScale(1);
  // Comes before LoadText, whose path is relative to this root.
  engine::Resources::SetRoot(assets->path().string());
  SetupManager::ResetState();
  const auto config = engine::Resources::LoadText("Data/Config");
  ASSERT_TRUE(config.has_value());
  ASSERT_TRUE(SetupManager::LoadConfiguration(*config));
}

void FigureTest::TearDown() {
  engine::Time::SetTimeScale(1);
  engine::Engine::Reset();
  SetupManager::ResetState();
}

Dresser& FigureTest::Figure(const std::string& name, float x) {
  auto& figure = engine::GameObject::Create(name);
  figure.transform().SetPosition({x, 0, 0});
  auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
  // returning a reference cannot do.
  EXPECT_TRUE(anim.Load("Skeletons/Fighter"));
  Dresser& d = DressedFigure::Build(figure, anim, name != Dresser::kFighterName);
  Frames(1);
  return d;
}

// Sets the category's pointer and id together so that they agree. An unknown id throws from `at`,
// and so does a negative category index, which the cast turns into a huge one.
void FigureTest::Equip(const std::string& id) {
  SetupManager::Item& item = *SetupManager::items.at(id);
  SetupManager::ItemCategory& cat = SetupManager::data->itemCategories.at(static_cast<size_t>(item.categoryIndex));
  cat.equippedItem = &item;
  cat.equippedItemId = id;
}

void FigureTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
}

std::string FigureTest::WeaponSkin(Dresser& d) {
  const skeleton::Skin* skin = d.anim->skeleton()->skin();
  return skin ? skin->name : Dresser::kBareSkin;  // a skeleton never given a skin shows the default one
}

// An unknown slot and a slot with nothing attached both give an empty string.
std::string FigureTest::Attachment(Dresser& d, const char* slot) {
  const skeleton::Slot* s = d.anim->skeleton()->FindSlot(slot);
  return s && s->attachment ? s->attachment->name : std::string();
}

bool FigureTest::CapeShown(Dresser& d) { return d.cloak->gameObject().activeSelf(); }

std::string FigureTest::Mask(Dresser& d) {
  const std::string* t = d.renderer->propertyBlock().GetTexture(render::MaterialPropertyBlock::kMaskTexture);
  return t ? *t : std::string();
}

int FigureTest::GlowsOn(Dresser& d) {
  const WeaponEffectAssigner& a = *d.weaponEffectAssigner;
  return a.shinyEffect->enabled() + a.shinyEffect2->enabled() + a.lightningEffect->enabled();
}

// Counts lines, not occurrences: a line holding the fragment twice adds one. SetUp clears the log,
// so earlier tests do not count.
int FigureTest::LogLines(const std::string& fragment) {
  int n = 0;
  for (const auto& line : engine::Debug::Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}
