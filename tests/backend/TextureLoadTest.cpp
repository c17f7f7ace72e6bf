// Pictures become textures ahead of drawing when listed, and none is larger than a phone's GPU
// takes: an oversized picture is scaled down to fit with one line, and keeps its size as a picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/PictureFile.h"
#include "platform/backend/sdl/PictureMemo.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preload.h"
#include "platform/engine/Resources.h"
#include "tests/support/TempDir.h"

using backend::sdl::TextureCache;

namespace {

class TextureLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Debug::ClearLog();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    std::filesystem::create_directories(dir_ / "Sprites");
    engine::Resources::SetRoot(dir_.string());
  }
  void TearDown() override {
    engine::Preload::SetLoader(engine::Preload::Kind::Picture, {});
    engine::Preload::Reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  }
  // A picture of w × h pixels, red on the left half and blue on the right.
  void Write(const std::string& name, int w, int h) {
    backend::sdl::Picture p(w, h, {0, 0, 255, 255});
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w / 2; ++x) p.At(x, y) = {255, 0, 0, 255};
    }
    std::string error;
    ASSERT_TRUE(backend::sdl::WritePng(p, (dir_ / "Sprites" / (name + ".png")).string(), error)) << error;
  }
  static SDL_Point TextureSize(const TextureCache::Texture& t) {
    SDL_Point size{};
    SDL_QueryTexture(t.texture, nullptr, nullptr, &size.x, &size.y);
    return size;
  }

  test_support::TempDir dir_{"dravo-textures"};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace

TEST_F(TextureLoad, PicturesLargerThanTheLimitAreScaledToFitAndKeepTheirSize) {
  struct Case {
    const char* name;
    int w, h;
    int textureW, textureH;
  };
  const Case cases[] = {
      {"AtTheLimit", 2048, 8, 2048, 8},
      {"Wide", 4096, 208, 2048, 104},
      {"Tall", 6, 4100, 2, 2048},
  };
  TextureCache cache(renderer_);
  ASSERT_LE(cache.maxSide(), TextureCache::kMaxTextureSide);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.w, c.h);
    engine::Debug::ClearLog();
    const TextureCache::Texture* t = cache.Get(std::string("Sprites/") + c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, c.w) << "laid out at the picture's size";
    EXPECT_EQ(t->height, c.h);
    const SDL_Point size = TextureSize(*t);
    EXPECT_EQ(size.x, c.textureW);
    EXPECT_EQ(size.y, c.textureH);
    const bool scaled = c.w > 2048 || c.h > 2048;
    EXPECT_EQ(engine::Debug::Lines().size(), scaled ? 1u : 0u);
    if (scaled) {
      EXPECT_TRUE(engine::Debug::Contains("more than 2048 pixels a side"));
    }
  }
}

TEST_F(TextureLoad, ListedPicturesAreLoadedBeforeDrawingOnceEach) {
  Write("Blood", 8, 8);
  Write("Spark", 8, 8);
  TextureCache cache(renderer_);
  int loads = 0;
  engine::Preload::SetLoader(engine::Preload::Kind::Picture, [&](const std::string& path) {
    ++loads;
    cache.Preload(path);
  });
  engine::Preload::Add(engine::Preload::Kind::Picture, "Sprites/Blood");
  engine::Preload::Add(engine::Preload::Kind::Picture, "Sprites/Spark");
  engine::Preload::Add(engine::Preload::Kind::Picture, "Sprites/Blood");
  engine::Preload::Add(engine::Preload::Kind::Sound, "Audio/none");  // no sound loader: passed over
  EXPECT_EQ(engine::Preload::waiting(), 3u);
  EXPECT_FLOAT_EQ(engine::Preload::progress(), 0);
  EXPECT_FALSE(engine::Preload::Run(0));  // a budget spent at once still loads one
  EXPECT_EQ(loads, 1);
  EXPECT_NEAR(engine::Preload::progress(), 1.0f / 3, 1e-6);
  EXPECT_TRUE(engine::Preload::Run());
  EXPECT_EQ(loads, 2);
  EXPECT_FLOAT_EQ(engine::Preload::progress(), 1);
  EXPECT_EQ(engine::Preload::waiting(), 0u);
}

// The drawing finds region pictures by the address of their name within a frame. Past the memo's
// first size it must still find each one, and in a later frame a name at a reused address must
// find its own picture, not the one the address stood for before.
TEST_F(TextureLoad, TheFrameMemoFindsThePicturesTheCacheDoesAcrossGrowthAndReusedAddresses) {
  TextureCache cache(renderer_);
  backend::sdl::PictureMemo memo(cache);
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    Write("P" + std::to_string(i), 2, 2);
    names.push_back("Sprites/P" + std::to_string(i));
  }
  memo.NewFrame();
  for (int round = 0; round < 2; ++round)
    for (const std::string& name : names) ASSERT_EQ(memo.Get(name), cache.Get(name)) << name;
  EXPECT_EQ(memo.Get("Sprites/Missing"), nullptr);

  memo.NewFrame();
  std::string reused = names[0];
  ASSERT_EQ(memo.Get(reused), cache.Get(names[0]));
  memo.NewFrame();
  reused = names[1];  // same string object, so the same address, now naming another picture
  EXPECT_EQ(memo.Get(reused), cache.Get(names[1]));
}
