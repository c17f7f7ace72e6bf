#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dravo/Options.h"
#include "app/dravo/Script.h"
#include "platform/json/Document.h"

namespace fs = std::filesystem;

TEST(Runner, OptionsRejectBadValues) {
  std::string error;
  const std::vector<std::vector<std::string>> bad = {
      {"--frames", "x"}, {"--dt", "0"}, {"--frames", "5", "--seconds", "1"}, {"--size", "12"}, {"--what"}, {"--seed"}};
  for (const auto& args : bad) EXPECT_FALSE(ParseOptions(args, error)) << args[0];
  auto ok = ParseOptions({"--headless", "--seed", "9", "--seconds", "2.5", "--size", "800x600"}, error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->seed, 9u);
  EXPECT_EQ(ok->width, 800);
  EXPECT_FALSE(ok->dataDir.empty());
}

TEST(Runner, ScriptActionsComeDueInOrder) {
  std::string error;
  auto s = Script::Parse(R"([{"t":0.5,"touch":"down","x":1,"y":2,"id":3},{"frame":10,"key":"down","name":"Left"},
                             {"t":0.2,"pause":true},{"t":0.7,"click":{"x":40,"y":30}}])", error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->TakeDue(1, 0.3).empty()) << "a later-listed action waits for the ones before it";
  auto due = s->TakeDue(5, 0.5);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].id, 3);
  EXPECT_EQ(s->TakeDue(10, 0.6).size(), 2u);
  due = s->TakeDue(11, 0.7);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].kind, ScriptAction::Kind::ClickAt);
  EXPECT_FLOAT_EQ(due[0].x, 40);
  EXPECT_FLOAT_EQ(due[0].y, 30);
  EXPECT_TRUE(s->done());
  for (const char* bad : {"{}", "[1]", R"([{"t":1}])", R"([{"t":1,"frame":2,"quit":true}])",
                          R"([{"t":1,"touch":"sideways"}])", R"([{"t":1,"click":{"x":1}}])", "[{"}) {
    EXPECT_FALSE(Script::Parse(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

namespace {

// Runs the game headless with `args` and the dump at `dir`/dump.json; returns the dump.
json::Value RunDumped(const fs::path& dir, const std::string& args) {
  const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo --headless --data-dir " + (dir / "data").string() +
                          " --dump " + (dir / "dump.json").string() + " " + args + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "dump.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  json::Value dump = json::Parse(text.str(), &error);
  EXPECT_TRUE(error.empty()) << error;
  return dump;
}

// A new folder of its own under the temporary directory: tests of several checkouts run at once
// on one machine, so a fixed name would be shared between them.
fs::path FreshDir(const std::string& name) {
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a folder from " << pattern;
  return pattern;
}

}  // namespace

TEST(Runner, HeadlessRunDumpsStateAndLog) {
  const fs::path dir = FreshDir("dravo_runner_test");
  std::ofstream(dir / "script.json") << R"([{"t":0.5,"click":"Missing/Button"},{"t":1,"quit":true}])";
  const json::Value dump = RunDumped(dir, "--seed 4 --script " + (dir / "script.json").string());
  EXPECT_EQ(dump["frame"].AsInt(), 60);
  EXPECT_EQ(dump["scene"].AsInt(), 0);
  EXPECT_NEAR(dump["unscaledTime"].AsDouble(), 1.0, 1e-4);
  ASSERT_GE(dump["log"].Size(), 1u);
  EXPECT_EQ(dump["log"][0]["message"].AsString(), "script: no button at Missing/Button");
  EXPECT_TRUE(fs::is_directory(dir / "data"));
  fs::remove_all(dir);
}

TEST(Runner, BotPlaysTheSurvivalTutorialAndItsProgressIsSaved) {
  const fs::path dir = FreshDir("dravo_runner_bot_test");
  const json::Value first = RunDumped(dir, "--scene 3 --bot --seed 3 --seconds 40");
  for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
    EXPECT_TRUE(first["state"][key].AsBool()) << key;
  const json::Value& fight = first["fight"];
  EXPECT_GE(fight["numberOfWaves"].AsInt(), 2);  // the tutorial wave and at least one random one
  EXPECT_GE(fight["enemies"].Size(), 1u);
  EXPECT_GE(fight["speed"].AsDouble(), 1.0);
  // The next run starts with the tutorials behind it: its first wave comes as the fight starts,
  // 1.05 s in.
  const json::Value second = RunDumped(dir, "--scene 3 --seconds 1.1");
  EXPECT_TRUE(second["state"]["tutorial3Played"].AsBool());
  EXPECT_EQ(second["fight"]["numberOfWaves"].AsInt(), 1);
  EXPECT_GE(second["fight"]["enemies"].Size(), 8u);
  fs::remove_all(dir);
}
