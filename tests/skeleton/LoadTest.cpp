// Loading: malformed documents give one error naming the fault; the cache logs and retries.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Fixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonDataCache.h"

namespace {

TEST(LoadSkeletonData, MalformedDocumentsNameTheirFault) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Apart from the first three texts, the documents are valid JSON objects with one fault in their
  // content, so the expected words show which check refused them. For example, 1e300 is a proper
  // JSON number but lies far beyond a float's largest value of about 3.4e38.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"bones\": [", "not valid JSON"},
      {"[1, 2]", "JSON object"},
      {R"({"bones": []})", "root bone"},
      {R"({"bones": [{"name": "root"}, {"name": "a", "parent": "nope"}]})", "bone 'a'"},
      {R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})", "twice"},
      {R"({"bones": [{"name": "root", "x": "far"}]})", "'x' must be a number"},
      {R"({"bones": [{"name": "root", "x": 1e300}]})", "out of range"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "ghost"}]})", "slot 's'"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}]})", "in no skin"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "zz0000"}]})", "hexadecimal"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": [{"name": "default", "attachments": {"s": {"a": {"vertices": [0, 0, 1]}}}}]})", "attachment 'a'"},
      {R"({"bones": [{"name": "root"}], "skins": [{"name": "x", "attachments": {"ghost": {}}}]})", "slot 'ghost'"},
      {R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"ghost": {}}}}})", "animation 'A', bone 'ghost'"},
      {R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"rotate": [{"time": 1}, {"time": 0}]}}}}})", "time order"},
      {R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"rotate": [{"time": -1}]}}}}})", "negative"},
      {R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"spin": []}}}}})", "unknown timeline 'spin'"},
      {R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})", "wobbly"},
      {R"({"bones": [{"name": "root"}], "animations": {"A": {"events": [{"time": 0, "name": "boom"}]}}})", "event 'boom'"},
      {R"({"bones": [{"name": "root"}], "events": [{"name": "e", "int": 1.5}]})", "integer"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a message left by the case before cannot satisfy the checks.
    std::string error;
    EXPECT_EQ(skeleton::LoadSkeletonData(c.text, &error), nullptr) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "error '" << error << "' for " << c.text;
    // A message without line breaks stays a single line when it is logged.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(LoadSkeletonData, DeepNestingIsRefusedWithoutCrashing) {
  // A parser that recurses once per bracket could use up the stack here. The brackets are never
  // closed either, so refusal is the one right answer at whatever depth parsing stops.
  std::string deep(100000, '[');
  std::string error;
  EXPECT_EQ(skeleton::LoadSkeletonData(deep, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(LoadSkeletonData, ConcavePolygonsTriangulateInsideTheirOutline) {
  const char* text = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "L"}],
    "skins": [{"name": "default", "attachments": {"s": {"L": {"vertices": [0,0, 2,0, 2,1, 1,1, 1,2, 0,2]}}}}]})";
  std::string error;
  auto data = skeleton::LoadSkeletonData(text, &error);
  ASSERT_NE(data, nullptr) << error;
  // The attachment is found by slot index, 0 for the sole slot, and by what FindName returns for
  // its name, not by the string itself.
  const auto* att = data->DefaultSkin().Find(0, data->FindName("L"));
  ASSERT_NE(att, nullptr);
  // Cutting a simple polygon of n corners gives n - 2 triangles, so 6 corners make 4 triangles, or
  // 12 indices. The loop below relies on this being a multiple of three.
  ASSERT_EQ(att->triangles.size(), 12u);  // an L-shape of six corners makes four triangles
  float area = 0;
  for (size_t i = 0; i < att->triangles.size(); i += 3) {
    const auto a = att->vertices[att->triangles[i]], b = att->vertices[att->triangles[i + 1]],
               c = att->vertices[att->triangles[i + 2]];
    // Half the absolute cross product is a triangle's area whichever way it winds. Taking it per
    // triangle keeps one that is wound backwards from cancelling another's excess. The L measures
    // 2 x 1 plus 1 x 1, which is 3.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  EXPECT_NEAR(area, 3, 1e-5f);  // covers the L exactly, never the missing corner
}

// Damaged copies of the shipped fighter (cut short, bytes changed, spans removed) either load or
// are refused with one line; none crashes or reads out of bounds (the sanitizer build checks).
TEST(LoadSkeletonData, DamagedShippedDataLoadsOrIsRefusedCleanly) {
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  const auto text = engine::Resources::LoadText("Skeletons/Fighter");
  ASSERT_TRUE(text.has_value());
  // The fixed seed repeats the same damage on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(1234);
  // Picks an index from 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest
  // size_t.
  auto at = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  // Mostly characters that carry meaning in JSON, so a change tends to hit structure and numbers
  // and not just the letters of a name.
  const std::string changes = "{}[]\",:-0.e9xa ";
  int refused = 0;
  for (int i = 0; i < 150; ++i) {
    std::string damaged = *text;
    // The three kinds of damage take turns, 50 copies each. A cut keeps 0 to size - 1 characters,
    // so at least one is lost. The four changes may hit the same place twice or put back the
    // character that was there, so such a copy can still load.
    switch (i % 3) {
      case 0: damaged.resize(at(damaged.size())); break;
      case 1:
        for (int k = 0; k < 4; ++k) damaged[at(damaged.size())] = changes[at(changes.size())];
        break;
      default: {
        const size_t from = at(damaged.size());
        // Removes 1 to 200 characters. erase stops at the end of the string, so a span that starts
        // near the end is just shorter.
        damaged.erase(from, at(200) + 1);
      }
    }
    std::string error;
    const auto data = skeleton::LoadSkeletonData(damaged, &error);
    if (!data) {
      ++refused;
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  // Cut copies number 50, so passing 100 takes refusals among the changed and shortened ones too.
  // Without this bound a loader that accepted everything would pass.
  EXPECT_GT(refused, 100);
}

TEST(SkeletonDataCache, SharesLoadedDataAndLogsMissingResources) {
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  // Emptied first, so that the first Get has to load the file even if an earlier test has already
  // asked for it.
  skeleton::SkeletonDataCache::Clear();
  auto a = skeleton::SkeletonDataCache::Get("Skeletons/Fighter");
  auto b = skeleton::SkeletonDataCache::Get("Skeletons/Fighter");
  ASSERT_NE(a, nullptr);
  // Compares pointers: both calls must give the same object, not two equal copies.
  EXPECT_EQ(a, b);
  // Cleared after the good loads, so the line found below can only come from the missing name.
  engine::Debug::ClearLog();
  EXPECT_EQ(skeleton::SkeletonDataCache::Get("Skeletons/Nobody"), nullptr);
  EXPECT_TRUE(engine::Debug::Contains("Skeletons/Nobody"));
}

}  // namespace
