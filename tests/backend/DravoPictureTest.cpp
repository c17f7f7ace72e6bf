// The game program writes a picture of its last frame, headless or from a window on SDL's dummy
// video driver (no display needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/backend/sdl/PictureFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using backend::sdl::Picture;

namespace {

class DravoPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<test_support::TempDir>("dravo-picture");
    dir = folder->path();
  }
  void TearDown() override { folder.reset(); }

  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs dravo with `args` (and a fresh data directory); returns the exit code, stderr in `log`.
  int Run(const std::string& args, const std::string& env = "") {
    const std::string cmd = env + " " + DRAVO_BIN_DIR + "/dravo --data-dir " + (dir / "data").string() + " " + args +
                            " 2>" + (dir / "stderr.txt").string();
    const int status = std::system(cmd.c_str());
    log = ReadText(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Picture Read(const fs::path& path) {
    std::string error;
    auto picture = backend::sdl::ReadPicture(path.string(), error);
    EXPECT_TRUE(picture) << error;
    return picture ? *picture : Picture();
  }

  std::unique_ptr<test_support::TempDir> folder;
  fs::path dir;
  std::string log;
};

// True when some pixel of the box is as dark as the fighter's clothes; the sky, hills and ground
// behind the fight are all much lighter.
bool SomethingIn(const Picture& p, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto c = p.At(x, y);
      if (c.r < 80 && c.g < 80 && c.b < 90) return true;
    }
  return false;
}

TEST_F(DravoPictureTest, HeadlessFightScreenshotShowsTheFighterAtTheAskedSize) {
  const fs::path shot = dir / "fight.png";
  ASSERT_EQ(Run("--headless --scene 3 --frames 30 --screenshot " + shot.string()), 0) << log;
  const Picture p = Read(shot);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 720);
  // The fighter stands in the middle with its feet a quarter up the screen (y 180) and its body
  // above them; the same box mirrored below the ground is empty.
  EXPECT_TRUE(SomethingIn(p, 600, 240, 680, 320)) << "the fighter's body";
  EXPECT_FALSE(SomethingIn(p, 600, 40, 680, 120)) << "the fighter upside down";

  const fs::path small = dir / "small.png";
  ASSERT_EQ(Run("--headless --scene 3 --frames 30 --size 640x360 --screenshot " + small.string()), 0) << log;
  const Picture q = Read(small);
  EXPECT_EQ(q.width, 640);
  EXPECT_EQ(q.height, 360);
  EXPECT_TRUE(SomethingIn(q, 300, 120, 340, 160));
  EXPECT_FALSE(SomethingIn(q, 300, 20, 340, 60));
}

// A screen narrower than 16:9 sees more height above the fight: it is sky up to the top edge,
// whichever of the three skies the run drew, never the earth colour behind the backdrop.
TEST_F(DravoPictureTest, ANarrowScreenShowsSkyUpToItsTopEdge) {
  for (const char* size : {"700x700", "1024x768"}) {
    for (int seed : {7, 8, 10}) {
      SCOPED_TRACE(std::string(size) + " seed " + std::to_string(seed));
      const fs::path shot = dir / "narrow.png";
      fs::remove_all(dir / "data");
      ASSERT_EQ(Run("--headless --scene 3 --frames 30 --seed " + std::to_string(seed) + " --size " + size +
                    " --screenshot " + shot.string()),
                0)
          << log;
      const Picture p = Read(shot);
      // Right of the heads-up display's counters, left of the pause button.
      int earth = 0;
      for (int y = p.height - 12; y < p.height; ++y)
        for (int x = p.width * 6 / 10; x < p.width * 9 / 10; ++x) {
          const auto c = p.At(x, y);
          earth += std::abs(c.r - 179) < 6 && std::abs(c.g - 166) < 6 && std::abs(c.b - 139) < 6;
        }
      EXPECT_EQ(earth, 0);
    }
  }
}

TEST_F(DravoPictureTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  const fs::path shot = dir / "missing-folder" / "shot.png";
  EXPECT_EQ(Run("--headless --scene 3 --frames 2 --screenshot " + shot.string()), 1);
  EXPECT_NE(log.find("shot.png"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(DravoPictureTest, AWindowedRunStartsAtTheMainMenuAndQuitsAfterItsFrames) {
  const fs::path shot = dir / "window.png";
  const fs::path dump = dir / "dump.json";
  ASSERT_EQ(Run("--frames 5 --size 400x300 --screenshot " + shot.string() + " --dump " + dump.string(),
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"),
            0)
      << log;
  EXPECT_NE(ReadText(dump).find("\"scene\": 1,"), std::string::npos) << "the opening hands over to the main menu";
  const Picture p = Read(shot);
  EXPECT_EQ(p.width, 400);
  EXPECT_EQ(p.height, 300);
  EXPECT_TRUE(SomethingIn(p, 150, 230, 250, 265)) << "the title's letters";
}

// On a real X display (Xvfb) the window is shown, hidden and shown again while it is mapped; that
// is not the player leaving, and the fight starts unpaused with no settings over it.
TEST_F(DravoPictureTest, AWindowOnARealDisplayStartsWithoutPausingItself) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dump = dir / "dump.json";
  ASSERT_EQ(Run("--scene 3 --frames 60 --dump " + dump.string(),
                "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 640x360x24'"),
            0)
      << log;
  const std::string text = ReadText(dump);
  EXPECT_EQ(text.find("SettingsMenu"), std::string::npos) << "the settings opened by themselves";
  EXPECT_NE(text.find("\"timeScale\": 1"), std::string::npos) << text.substr(0, 200);
}

}  // namespace
