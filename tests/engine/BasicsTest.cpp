/*
 * Checks small engine services against fixed expectations: seeded random draws, transforms
 * composed through a parent, text lookup under a root folder, language names from locale strings,
 * and whole-file replacement. The transform and resource tests run on the EngineTest fixture,
 * which empties the world and the log first; the others need no world. Tests that touch the disk
 * work in a temporary folder, and Slurp reads written files back for comparison.
 */
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/OutputFile.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "tests/support/TempDir.h"

using namespace engine;

TEST(Random, IntegerRangesExcludeTheTopFloatRangesIncludeBoth) {
  Random::InitState(7);
  std::set<int> seen;
  // With three possible values, 2000 draws make it practically certain that each one turns up, so
  // the set shows both that 3 is left out and that 0, 1 and 2 are reachable.
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  // An empty or reversed integer range gives back its first argument, so (5, 5) and (5, 2) both
  // yield 5.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_EQ(Random::Range(3.f, 3.f), 3.f);
}

TEST(Random, SameSeedSameSequence) {
  Random::InitState(99);
  std::vector<int> a, b;
  for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 1000));
  // Setting the seed again restarts the sequence; without it the second 50 draws would simply
  // carry on from the first 50.
  Random::InitState(99);
  for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 1000));
  EXPECT_EQ(a, b);
}

TEST_F(EngineTest, WorldTransformsComposeThroughParents) {
  auto& parent = GameObject::Create("P");
  parent.transform().SetPosition({2, 0, 0});
  parent.transform().SetLocalRotation(90);
  parent.transform().SetLocalScale({2, 2, 1});
  auto& child = GameObject::Create("C", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  // Scale comes first, then rotation, then position: (1, 0) scales to (2, 0), turns by 90 degrees
  // to (0, 2) and moves by (2, 0) to (2, 2).
  const Vec3 w = child.transform().position();
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(child.transform().rotation(), 90, 1e-4);
  const Vec3 back = parent.transform().InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);

  auto& other = GameObject::Create("O");
  // With true the world position is kept, so the child stays at (2, 2) although its new parent has
  // neither the offset, the turn nor the scale.
  child.transform().SetParent(&other.transform(), true);
  EXPECT_NEAR(child.transform().position().x, 2, 1e-5);
  EXPECT_NEAR(child.transform().position().y, 2, 1e-5);
  EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST_F(EngineTest, ResourcesStayInsideTheAssetsFolder) {
  const test_support::TempDir tmp("dravo-resources");
  const auto dir = tmp / "assets";
  std::filesystem::create_directories(dir / "Data");
  std::ofstream(dir / "Data" / "Thing.json") << "{\"a\":1}";
  // This file lies beside the root folder, not in it, so the "../secret" request below points
  // outside the root.
  std::ofstream(tmp / "secret.txt") << "no";
  Resources::SetRoot(dir.string());
  EXPECT_EQ(Resources::LoadText("Data/Thing").value_or(""), "{\"a\":1}");
  EXPECT_FALSE(Resources::LoadText("Data/Missing"));
  EXPECT_FALSE(Resources::LoadText("../secret"));
  EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
  EXPECT_TRUE(Debug::Contains("not a plain path"));
}

TEST(Application, LanguagesFromLocalesAndNames) {
  // Only the part before '_', '-', '.' or '@' counts, in either case, and it must match whole:
  // "dea" is not "de", and the region in "nds_DE" does not make it German. What is not recognised
  // falls back to English.
  const std::pair<const char*, const char*> locales[] = {
      {"de_DE.UTF-8", "German"}, {"es", "Spanish"},   {"ES_mx", "Spanish"}, {"de@euro", "German"},
      {"pt-BR", "Portuguese"},   {"C", "English"},    {"C.UTF-8", "English"}, {"POSIX", "English"},
      {"", "English"},           {"dea_XX", "English"}, {"nds_DE", "English"}};
  for (const auto& [locale, language] : locales) EXPECT_EQ(Application::LanguageFromLocale(locale), language) << locale;
  const std::pair<const char*, const char*> named[] = {
      {"German", "German"}, {"spanish", "Spanish"}, {"de_AT", "German"}, {"en", "English"}};
  for (const auto& [name, language] : named) EXPECT_EQ(Application::FindLanguage(name).value_or("-"), language) << name;
  // Unlike LanguageFromLocale, the lookup has no English fallback: "C" is a valid locale there but
  // names no language here.
  for (const char* unknown : {"Klingon", "", "C", "x"}) EXPECT_FALSE(Application::FindLanguage(unknown)) << unknown;
}

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(OutputFile, WritesNewAndRegularFilesAndRefusesAnythingElseUntouched) {
  namespace fs = std::filesystem;
  const test_support::TempDir tmp("dravo-output");
  std::string error;
  ASSERT_TRUE(OutputFile::Replace((tmp / "new.txt").string(), "one", error)) << error;
  EXPECT_EQ(Slurp(tmp / "new.txt"), "one");
  ASSERT_TRUE(OutputFile::Replace((tmp / "new.txt").string(), "two", error)) << error;
  EXPECT_EQ(Slurp(tmp / "new.txt"), "two");

  std::ofstream(tmp / "target.txt") << "keep";
  fs::create_symlink(tmp / "target.txt", tmp / "link");
  fs::create_directory(tmp / "folder");
  // A FIFO with no reader would block a plain open for writing, so Replace has to recognise it
  // before opening it that way.
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  const std::pair<fs::path, const char*> refused[] = {
      {tmp / "link", "symbolic link"}, {tmp / "folder", "directory"}, {tmp / "fifo", "FIFO"}, {"/dev/null", "device"}};
  for (const auto& [path, why] : refused) {
    // symlink_status describes the entry itself; status would follow the link and report the
    // regular file behind it, hiding a link that had been replaced.
    const auto before = fs::symlink_status(path).type();
    EXPECT_FALSE(OutputFile::Replace(path.string(), "bad", error)) << path;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status(path).type(), before) << path;
  }
  EXPECT_EQ(Slurp(tmp / "target.txt"), "keep");
  EXPECT_EQ(fs::read_symlink(tmp / "link"), tmp / "target.txt");
  EXPECT_FALSE(OutputFile::Replace((tmp / "no/such/folder/x.txt").string(), "x", error));
  // Nothing is left beside the files but what the test made.
  const auto entries = std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator());
  EXPECT_EQ(entries, 5) << "new.txt, target.txt, link, folder, fifo";
}
