/*
 * Exercises the text side of the game: number grouping, ordinals, the loading dots and the lookup
 * of translated texts. The lookup tests share one static table, SetupManager::languageData, so
 * they clear it before filling it, and those that read log lines clear Debug first. The tests that
 * depend on game time or scene objects reset the engine at both ends, so neither carries over into
 * the next test.
 */
#include <gtest/gtest.h>

#include "game/core/CurrencyTools.h"
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using namespace engine;

TEST(Texts, NumberFormatGroupsWithDots) {
  // The values sit on both sides of a group boundary: 999 stays whole and 1000 gets a dot. The
  // minus sign must not count as a digit, or -999 would come out as "-.999".
  const std::pair<long long, const char*> cases[] = {
      {1234567, "1.234.567"}, {999, "999"}, {0, "0"}, {-1500, "-1.500"}, {1000, "1.000"},
      {-999, "-999"}, {2147483647, "2.147.483.647"}, {-2147483648LL, "-2.147.483.648"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(ToolManager::SetNumberFormat(n), text) << n;
}

TEST(Texts, Ordinals) {
  // 11, 12, 13 and 111 take "th" in spite of their last digit, so the last two digits have to be
  // looked at first; 21, 22 and 101 follow the last digit again.
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                               {22, "22nd"}, {101, "101st"}, {111, "111th"}, {0, "0th"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(CurrencyTools::Ordinal(n), text) << n;
}

TEST(Texts, LoadingDotsFollowGameTime) {
  Engine::Reset();
  EXPECT_EQ(ToolManager::GetLoadingDots(), ".");
  // Five steps of 0.1 s add half a second of game time, and that is worth one more dot.
  for (int i = 0; i < 5; ++i) Engine::Step(0.1f);
  EXPECT_EQ(ToolManager::GetLoadingDots(), "..");
  for (int i = 0; i < 5; ++i) Engine::Step(0.1f);
  EXPECT_EQ(ToolManager::GetLoadingDots(), "...");
  Engine::Reset();
}

TEST(Texts, TranslateIgnoresCaseAndReportsMissingKeys) {
  Debug::SetEcho(false);
  Debug::ClearLog();
  SetupManager::languageData.Clear();
  EXPECT_EQ(Translator::TranslateText("LVL"), "txt_not_found") << "nothing loaded yet";
  ASSERT_TRUE(SetupManager::languageData.LoadJson(R"({"LVL":"Lvl.","souls":"Souls"})"));
  EXPECT_EQ(Translator::TranslateText("LVL"), "Lvl.");
  EXPECT_EQ(Translator::TranslateText("lvl"), "Lvl.");
  EXPECT_EQ(Translator::TranslateText("nope"), "txt_not_found");
  EXPECT_TRUE(Debug::Contains("nope"));

  std::string error;
  // The only entry is a number, so the table has no text left and the load fails just as it does
  // for broken JSON.
  EXPECT_FALSE(SetupManager::languageData.LoadJson(R"({"a": 3})", &error));
  EXPECT_FALSE(SetupManager::languageData.LoadJson("{broken", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Translator::TranslateText("souls"), "Souls") << "a bad table keeps the previous one";
}

TEST(Texts, AnEntryThatIsNoTextIsSkippedWithOneLineAndTheRestLoads) {
  Debug::SetEcho(false);
  Debug::ClearLog();
  SetupManager::languageData.Clear();
  std::string error;
  ASSERT_TRUE(SetupManager::languageData.LoadJson(
      R"({"LVL":"Lvl.","souls":3,"loading":null,"youWin":["You win"],"jades":"Jades"})", &error))
      << error;
  EXPECT_EQ(Translator::TranslateText("LVL"), "Lvl.");
  EXPECT_EQ(Translator::TranslateText("jades"), "Jades");
  EXPECT_EQ(SetupManager::languageData.size(), 2u);
  size_t skipped = 0;
  // The comparison counts as 0 or 1, so the sum is the number of log lines that hold the phrase.
  for (const auto& line : Debug::Lines()) skipped += line.text.find("is not a text") != std::string::npos;
  EXPECT_EQ(skipped, 3u) << "one line per skipped entry";
  for (const char* key : {"\"souls\"", "\"loading\"", "\"youWin\""}) EXPECT_TRUE(Debug::Contains(key)) << key;
  // A table in which nothing is a text is as good as none: it is refused and the old one stays.
  EXPECT_FALSE(SetupManager::languageData.LoadJson(R"({"LVL":1})", &error));
  EXPECT_EQ(Translator::TranslateText("jades"), "Jades");
}

TEST(Texts, TranslatorComponentSetsItsLabelOnlyWhenAsked) {
  Engine::Reset();
  SetupManager::languageData.Clear();
  SetupManager::languageData.Set("duel", "Duel");
  auto& on = GameObject::Create("On");
  auto& onLabel = on.AddComponent<ui::Label>();
  onLabel.SetText("as authored");
  auto& t = on.AddComponent<Translator>();
  t.translateText = true;
  // The case differs from the stored key "duel" on purpose: the component's lookup ignores case
  // too.
  t.id = "DUEL";
  auto& off = GameObject::Create("Off");
  auto& offLabel = off.AddComponent<ui::Label>();
  offLabel.SetText("as authored");
  // The id matches an entry, but translateText keeps its default, so the authored text has to
  // survive the frame.
  off.AddComponent<Translator>().id = "duel";
  Engine::Step(0.016f);
  EXPECT_EQ(onLabel.text(), "Duel");
  EXPECT_EQ(offLabel.text(), "as authored");
  Engine::Reset();
}
