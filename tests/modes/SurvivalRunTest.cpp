// A whole run of the game program, headless, from a fresh data folder: the bot plays through the
// three tutorial encounters into the waves, wild taps of a careless player then get the fighter
// killed, the game-over popup comes up and its play-again button starts a fresh run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Taps far left and far right (beside the game-over cards) from 45 s to 80 s, then presses
// `leaveBy` on the game-over popup at 100 s and quits `quitAfter` seconds later. `first` comes
// before the taps.
std::string CarelessScript(const std::string& first = "", const char* leaveBy = "SurvivalButton",
                           double quitAfter = 1) {
  std::ostringstream s;
  s << "[" << first;
  int i = 0;
  for (double t = 45; t < 80; t += 0.15, ++i) {
    const int id = 20 + i % 2;
    s << R"({"t":)" << t << R"(,"touch":"down","x":)" << (i % 2 ? 1240 : 40) << R"(,"y":400,"id":)" << id << "},"
      << R"({"t":)" << t + 0.05 << R"(,"touch":"up","id":)" << id << "},";
  }
  s << R"({"t":100,"click":"SurvivalUI/GameOverPopup/)" << leaveBy << R"("},{"t":)" << 100 + quitAfter
    << R"(,"quit":true}])";
  return s.str();
}

// Runs the game with the bot for the fight only and a script; returns the dump.
json::Value RunScripted(const fs::path& dir, const std::string& script, const std::string& extra) {
  return test_support::RunGame(dir, extra + " --bot --bot-menus none --seed 3 " + test_support::ScriptOption(dir, script));
}

void ExpectEveryPressReachedItsButton(const json::Value& dump) {
  for (size_t i = 0; i < dump["log"].Size(); ++i) {
    const std::string line = dump["log"][i]["message"].AsString();
    EXPECT_EQ(line.rfind("script:", 0), std::string::npos) << "every scripted press reached its button: " << line;
  }
}

}  // namespace

TEST(SurvivalRun, BotThroughTheTutorialToDeathAndTheGameOverPopupLeadsOn) {
  const test_support::TempDir tmp("dravo-survival-run");
  const fs::path& dir = tmp.path();
  const json::Value dump = RunScripted(dir, CarelessScript(), "--scene 3");
  ASSERT_TRUE(dump.IsObject());

  for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
    EXPECT_TRUE(dump["state"][key].AsBool()) << key;
  // The first run ended in death: its score is kept for the next sign-in, its score achievement
  // (only one) is completed, and the mastery moved up after a run well past it.
  const int best = dump["state"]["tempHighScore"].AsInt();
  EXPECT_GT(best, 100);
  int achieved = 0;
  for (size_t i = 0; i < dump["achievements"][0].Size(); ++i) achieved += dump["achievements"][0][i].AsBool();
  EXPECT_EQ(achieved, 1);
  EXPECT_EQ(dump["state"]["mastery"].AsInt(), 1);
  EXPECT_GT(dump["wallet"]["souls"].AsInt(), 0);
  // Play again reloaded the scene: a fresh run has just started.
  EXPECT_EQ(dump["scene"].AsInt(), 3);
  ASSERT_TRUE(dump["survival"].IsObject());
  EXPECT_EQ(dump["survival"]["score"].AsInt(), 0);
  EXPECT_EQ(dump["survival"]["soulsGained"].AsInt(), 0);
  EXPECT_EQ(dump["survival"]["enemyKilled"].AsInt(), 0);
  ExpectEveryPressReachedItsButton(dump);
}

// The whole way a new player takes: the opening, the main menu, survival through the loading
// screen, the tutorial, waves, death, the game-over popup and back to the main menu.
TEST(SurvivalRun, FromTheOpeningThroughARunBackToTheMainMenu) {
  const test_support::TempDir tmp("dravo-session-run");
  const fs::path& dir = tmp.path();
  const json::Value dump =
      RunScripted(dir, CarelessScript(R"({"t":1.5,"click":"MainMenu/SurvivalButton"},)", "MainMenuButton", 3), "");
  ASSERT_TRUE(dump.IsObject());
  for (const char* key : {"tutorial1Played", "tutorial2Played", "tutorial3Played"})
    EXPECT_TRUE(dump["state"][key].AsBool()) << key;
  EXPECT_GT(dump["state"]["tempHighScore"].AsInt(), 0) << "the run's score waits for a sign-in";
  EXPECT_EQ(dump["scene"].AsInt(), 1);
  EXPECT_FALSE(dump["survival"].IsObject()) << "the run's controller went with its scene";
  ExpectEveryPressReachedItsButton(dump);
}
