// Damaged copies of the shipped pictures, one changed byte each, are refused at once with one
// line, and the game draws on without them. A picture that sent the decoder into an endless loop
// shows here as the test's timeout.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/sdl/PictureFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const char* const kPictures[] = {"Shadow", "RangeMarker", "BackgroundHills"};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path Shipped(const char* name) { return fs::path(DRAVO_ASSETS_DIR) / "Sprites" / (std::string(name) + ".png"); }

struct Damage {
  size_t at;
  std::string what;
};

// One changed byte in each field of every chunk: the high and low byte of its length, its type,
// its first data byte and its CRC.
std::vector<Damage> DamagesOf(const std::string& png) {
  std::vector<Damage> out = {{5, "signature"}};
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = (size_t(uint8_t(png[at])) << 24) | (size_t(uint8_t(png[at + 1])) << 16) |
                          (size_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
    const std::string type = png.substr(at + 4, 4);
    out.push_back({at, type + " length, high byte"});
    out.push_back({at + 3, type + " length, low byte"});
    out.push_back({at + 5, type + " type"});
    if (length > 0) out.push_back({at + 8, type + " data"});
    out.push_back({at + 8 + length + 1, type + " CRC"});
    at += 12 + length;
  }
  return out;
}

}  // namespace

TEST(DamagedPicture, EveryChangedByteInAChunkIsRefusedWithAReason) {
  const test_support::TempDir tmp("dravo-damaged-picture");
  for (const char* name : kPictures) {
    const std::string png = ReadBytes(Shipped(name));
    ASSERT_GT(png.size(), 100u) << name;
    std::string error;
    const fs::path whole = tmp / (std::string(name) + ".png");
    WriteBytes(whole, png);
    ASSERT_TRUE(backend::sdl::ReadPicture(whole.string(), error)) << error;
    for (const Damage& d : DamagesOf(png)) {
      std::string damaged = png;
      damaged[d.at] = static_cast<char>(damaged[d.at] ^ 0x5a);
      const fs::path path = tmp / (std::string(name) + "-" + std::to_string(d.at) + ".png");
      WriteBytes(path, damaged);
      error.clear();
      EXPECT_FALSE(backend::sdl::ReadPicture(path.string(), error)) << name << ": " << d.what;
      EXPECT_NE(error.find(path.string()), std::string::npos) << name << ": " << d.what << ": " << error;
    }
    error.clear();
    WriteBytes(whole, png.substr(0, png.size() / 2));
    EXPECT_FALSE(backend::sdl::ReadPicture(whole.string(), error)) << name << " cut in half";
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  }
}

TEST(DamagedPicture, TheGameDrawsOnWithoutThemAndSaysSoOnce) {
  const test_support::TempDir tmp("dravo-damaged-assets");
  const fs::path assets = tmp / "assets";
  fs::copy(DRAVO_ASSETS_DIR, assets, fs::copy_options::recursive);
  for (const char* name : kPictures) {
    const fs::path path = assets / "Sprites" / (std::string(name) + ".png");
    std::string png = ReadBytes(path);
    png[34] = static_cast<char>(png[34] ^ 0x5a);  // the length of the second chunk
    WriteBytes(path, png);
  }
  // 150 frames: the survival fight starts after a second, and its enemies bring the range markers.
  // The guard turns an endless decode into a failure here rather than a wait for the test's timeout.
  const std::string cmd = "DRAVO_ASSETS=" + assets.string() + " timeout 60 " + DRAVO_BIN_DIR +
                          "/dravo --headless --scene 3 --frames 150 --data-dir " + (tmp / "data").string() +
                          " --screenshot " + (tmp / "shot.png").string() + " --dump " + (tmp / "dump.json").string() +
                          " 2>" + (tmp / "stderr.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << cmd;
  EXPECT_TRUE(fs::exists(tmp / "shot.png"));
  const std::string said = ReadBytes(tmp / "stderr.txt");
  for (const char* name : kPictures) {
    const std::string line = "Sprites/" + std::string(name) + ".png is damaged";
    const size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << name << ": " << said.substr(0, 2000);
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << name << " is reported once";
  }
  EXPECT_EQ(said.find("libpng"), std::string::npos) << said.substr(0, 2000);
}
