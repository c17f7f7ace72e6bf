// The pictures a window's first frames drew are decoded ahead at the next start and handed to the
// texture cache exactly as its own decoding gives them; the list is a hint that never stops a
// picture from loading, and it is written again only when the run drew something it lacked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/FirstPictures.h"
#include "platform/backend/sdl/PictureFile.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "tests/support/TempDir.h"

using backend::sdl::FirstPictures;
using backend::sdl::TextureCache;

namespace {

// Gives each test its own assets folder with three small sprites, a software renderer for the
// caches and a path for the list, where no file exists until a test or a FirstPictures writes one.
// The tests follow one order: write the list, Start, hand the object to a cache, load pictures,
// Finish, then read the list back.
class FirstPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    // Some tests expect an empty log, so lines left by earlier ones must go.
    engine::Debug::ClearLog();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    std::filesystem::create_directories(dir_ / "Sprites");
    engine::Resources::SetRoot(dir_.string());
    for (const char* name : {"A", "B", "C"}) Write(name);
  }
  void TearDown() override {
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    // The root is shared by the whole program and would otherwise still name this test's folder
    // after the fixture is gone.
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  }
  // A picture whose every pixel differs, so that a mix-up or a changed decoding shows.
  void Write(const std::string& name) {
    backend::sdl::Picture p(9, 5);
    // Red starts from the name's letter, 65 for A and 66 for B, so the pictures differ from each
    // other. Green runs from 0 to 132 over the 45 pixels without wrapping, so no two pixels match.
    // Alpha falls from 255 to 211, so a decoding that drops it shows too.
    for (size_t i = 0; i < p.pixels.size(); ++i)
      p.pixels[i] = {static_cast<uint8_t>(i * 7 + name[0]), static_cast<uint8_t>(i * 3), 90, static_cast<uint8_t>(255 - i)};
    std::string error;
    ASSERT_TRUE(backend::sdl::WritePng(p, (dir_ / "Sprites" / (name + ".png")).string(), error)) << error;
  }
  // The temporary stream closes at the end of the statement, so the file is complete before Start
  // reads it.
  void WriteList(const std::string& text) { std::ofstream(list_, std::ios::binary) << text; }
  // A list that does not exist reads as an empty string.
  std::string List() const {
    std::ifstream in(list_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The surface's pixels as RGBA rows.
  static std::string Pixels(SDL_Surface* s) {
    // The conversion makes a new surface, freed below; `s` stays the caller's to free.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::string bytes;
    // Copied row by row because the pitch may exceed the 36 bytes of a nine-pixel row, and padding
    // must not enter the comparison.
    for (int row = 0; row < rgba->h; ++row)
      bytes.append(static_cast<const char*>(rgba->pixels) + row * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return bytes;
  }
  // An empty string means that the picture did not load.
  std::string Decoded(TextureCache& cache, const std::string& path) {
    int w = 0, h = 0;
    SDL_Surface* s = cache.LoadSurface(path, w, h);
    if (!s) return "";
    std::string pixels = Pixels(s);
    SDL_FreeSurface(s);
    return pixels;
  }

  test_support::TempDir dir_{"dravo-first-pictures"};
  // Built from `dir_`, which must therefore stay declared above it.
  std::string list_ = (dir_ / "first-pictures.txt").string();
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace

TEST_F(FirstPicturesTest, ListedPicturesComeDecodedAheadAndTheListGainsWhatTheRunDrew) {
  // A cache without a FirstPictures gives the pixels to compare with.
  TextureCache plain(renderer_);
  const std::string a = Decoded(plain, "Sprites/A"), c = Decoded(plain, "Sprites/C");
  ASSERT_FALSE(a.empty());
  // Sprites/Gone has no file: it must neither log a line nor survive into the list written at the
  // end.
  WriteList("Sprites/A\nSprites/Gone\nSprites/B\n");
  {
    // Declared before the cache that points to it, so it is destroyed after that cache.
    FirstPictures ahead;
    ahead.Start(list_);
    TextureCache cache(renderer_);
    cache.SetFirstPictures(&ahead);
    EXPECT_EQ(Decoded(cache, "Sprites/A"), a) << "the same pixels as the cache's own decoding";
    std::string file;
    EXPECT_EQ(ahead.Take("Sprites/A", file), nullptr) << "the cache took the one decoded ahead";
    EXPECT_EQ(Decoded(cache, "Sprites/C"), c) << "a picture the list lacks loads as before";
    ahead.Finish();
    EXPECT_EQ(ahead.Take("Sprites/B", file), nullptr) << "what was not drawn is freed at the end";
    // Only the size is compared, 9 x 5 x 4 = 180 bytes for each sprite, as B's own pixels were not
    // taken beforehand.
    EXPECT_EQ(Decoded(cache, "Sprites/B").size(), a.size()) << "and still loads later";
  }
  EXPECT_EQ(List(), "Sprites/A\nSprites/C\nSprites/B\n") << "drawn first, then the earlier ones still there";
  // The message is evaluated only on failure, when the log has a line, so `front` is not called on
  // an empty one.
  EXPECT_TRUE(engine::Debug::Lines().empty()) << engine::Debug::Lines().front().text;

  // The same pictures drawn in another order: the list is left as it was.
  WriteList("Sprites/C\nSprites/A\n");
  FirstPictures again;
  again.Start(list_);
  TextureCache cache(renderer_);
  cache.SetFirstPictures(&again);
  Decoded(cache, "Sprites/A");
  Decoded(cache, "Sprites/C");
  again.Finish();
  // A rewrite would have put A first, as it was drawn first, so the old order shows that the file
  // was left alone.
  EXPECT_EQ(List(), "Sprites/C\nSprites/A\n");
}

TEST_F(FirstPicturesTest, TheShippedListStandsInUntilTheInstallHasItsOwn) {
  const std::string shipped = (dir_ / "FirstPictures.txt").string();
  std::ofstream(shipped, std::ios::binary) << "Sprites/B\n";
  // The order matters: the second round leaves a list holding Sprites/C on disk, which the rest of
  // the test starts from.
  for (const char* own : {"", "Sprites/C\n"}) {
    SCOPED_TRACE(own);
    std::filesystem::remove(list_);
    if (*own) WriteList(own);
    FirstPictures ahead;
    ahead.Start(list_, shipped);
    EXPECT_EQ(ahead.listed(), std::vector<std::string>{*own ? "Sprites/C" : "Sprites/B"});
  }
  FirstPictures ahead;
  ahead.Start(list_, shipped);
  TextureCache cache(renderer_);
  cache.SetFirstPictures(&ahead);
  Decoded(cache, "Sprites/A");
  ahead.Finish();
  // Sprites/B is absent because the shipped list is not merged into an install's own.
  EXPECT_EQ(List(), "Sprites/A\nSprites/C\n") << "the install's own list grows";
}

TEST_F(FirstPicturesTest, ABadListDecodesNothingAheadAndEveryPictureStillLoads) {
  struct Case {
    const char* name;
    std::optional<std::string> list;
    const char* logged;  // empty: nothing
  };
  // The two damaged lists begin with a good line, so the empty Take below shows that one bad line
  // discards the whole list, not just itself.
  const Case cases[] = {
      {"no list yet", std::nullopt, ""},
      {"a line too long for a path", "Sprites/A\n" + std::string(300, 'x') + "\n", "is damaged"},
      {"a path twice", "Sprites/A\nSprites/A\n", "is damaged"},
      {"a path outside the assets", "../Sprites/A\n", "not a plain path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Debug::ClearLog();
    std::filesystem::remove(list_);
    if (c.list) WriteList(*c.list);
    FirstPictures ahead;
    ahead.Start(list_);
    EXPECT_EQ(engine::Debug::Contains(c.logged), *c.logged != '\0');
    if (!*c.logged) EXPECT_TRUE(engine::Debug::Lines().empty());
    std::string file;
    EXPECT_EQ(ahead.Take("Sprites/A", file), nullptr);
    TextureCache cache(renderer_);
    cache.SetFirstPictures(&ahead);
    EXPECT_FALSE(Decoded(cache, "Sprites/A").empty());
    ahead.Finish();
    EXPECT_EQ(List(), "Sprites/A\n") << "written again from what was drawn";
  }
}

TEST_F(FirstPicturesTest, AListedFileThatDoesNotDecodeIsLoadedAndReportedByTheCache) {
  std::ofstream(dir_ / "Sprites" / "A.png", std::ios::binary) << "not a picture";
  // The path is well formed and its file exists, so the list is accepted and the failure comes
  // only in decoding.
  WriteList("Sprites/A\n");
  FirstPictures ahead;
  ahead.Start(list_);
  TextureCache cache(renderer_);
  cache.SetFirstPictures(&ahead);
  EXPECT_EQ(cache.Get("Sprites/A"), nullptr);
  EXPECT_TRUE(engine::Debug::Contains("unreadable")) << "one line, from the cache, as without the list";
}
