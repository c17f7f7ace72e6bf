// The settings pause the fight, and nothing but closing them resumes it: not a scene load, not the
// tutorial's tap, not the corner tap that opened them. The back key opens the settings in a fight
// and leads out of the game over. Whole headless runs from a fresh data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kDead = 2;  // the fighter's state in the dump
constexpr const char* kClose = "SurvivalUI/SettingsMenu/CloseButton";

class PauseRunTest : public ::testing::Test {
 protected:
  // Runs the game from a fresh data directory (with the tutorials done when `tutorialsPlayed`).
  json::Value Run(const std::string& script, const std::string& args, bool tutorialsPlayed = false) {
    std::filesystem::remove_all(tmp / "data");
    if (tutorialsPlayed) {
      const std::string prefs = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (tmp / "data").string() +
                                " --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null";
      EXPECT_EQ(std::system(prefs.c_str()), 0) << prefs;
    }
    return test_support::RunGame(tmp.path(), "--seed 5 " + test_support::ScriptOption(tmp.path(), script) + " " + args);
  }
  static std::string Popups(const json::Value& dump) {
    std::string names;
    for (size_t i = 0; i < dump["popups"].Size(); ++i) names += dump["popups"][i].AsString() + " ";
    return names;
  }
  static std::string Tap(float t, int x, int y) {
    return R"({"t":)" + std::to_string(t) + R"(,"touch":"down","x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + R"(,"id":0},{"t":)" + std::to_string(t + 0.05f) + R"(,"touch":"up","id":0})";
  }
  static std::string Escape(float t) {
    return R"({"t":)" + std::to_string(t) + R"(,"key":"down","name":"Escape"},{"t":)" + std::to_string(t + 0.05f) +
           R"(,"key":"up","name":"Escape"})";
  }

  const test_support::TempDir tmp{"dravo-pause"};
};

TEST_F(PauseRunTest, NothingResumesTheFightBehindTheOpenSettings) {
  struct Case {
    const char* name;
    std::string script, args;
    bool tutorialsPlayed;
  };
  const Case cases[] = {
      // The loader finishes its fade after the pause opened the settings.
      {"a pause as the fight loads", R"([{"t":1,"click":"MainMenu/SurvivalButton"},{"t":1.6,"pause":true}])",
       "--seconds 12", true},
      // The first tutorial encounter holds the game from about 4 s; the corner tap is the settings'.
      {"a corner tap in the tutorial's hold", "[" + Tap(5, 1250, 700) + "]", "--scene 3 --seconds 12", false},
      {"Escape in the tutorial's hold", "[" + Escape(5) + "]", "--scene 3 --seconds 12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json::Value dump = Run(c.script, c.args, c.tutorialsPlayed);
    EXPECT_NE(Popups(dump).find("SettingsMenu"), std::string::npos) << Popups(dump);
    EXPECT_EQ(dump["timeScale"].AsDouble(), 0);
    EXPECT_NE(dump["fight"]["player"]["state"].AsInt(), kDead);
    EXPECT_EQ(dump["survival"]["enemyKilled"].AsInt(), 0) << "no strike was taken from the tap";
  }
}

TEST_F(PauseRunTest, ClosingTheSettingsOpenedInTheTutorialsHoldLeavesItHeldForItsOwnTap) {
  const json::Value held = Run("[" + Tap(5, 1250, 700) + R"(,{"t":6,"click":")" + kClose + R"("}])",
                               "--scene 3 --seconds 9");
  EXPECT_EQ(Popups(held), "Hud ");
  EXPECT_EQ(held["timeScale"].AsDouble(), 0) << "the hint still waits for its tap";
  EXPECT_EQ(held["survival"]["enemyKilled"].AsInt(), 0);

  const json::Value tapped =
      Run("[" + Tap(5, 1250, 700) + R"(,{"t":6,"click":")" + kClose + R"("},)" + Tap(7, 1000, 300) + "]",
          "--scene 3 --seconds 9");
  EXPECT_EQ(tapped["survival"]["enemyKilled"].AsInt(), 1);
}

TEST_F(PauseRunTest, EscapeOpensTheFightsSettingsAtOnceAndLeadsOutOfTheGameOver) {
  // A player with the tutorials done meets a reward popup as the fight starts: the first Escape
  // takes that dialog back, the next opens the settings over the heads-up display.
  const json::Value fight = Run("[" + Escape(3.5f) + "," + Escape(4) + "]", "--scene 3 --seconds 4.2", true);
  EXPECT_EQ(Popups(fight), "Hud SettingsMenu ") << "the heads-up display stays";
  const json::Value closed =
      Run("[" + Escape(3.5f) + "," + Escape(4) + "," + Escape(4.3f) + "]", "--scene 3 --seconds 4.6", true);
  EXPECT_EQ(Popups(closed), "Hud ");
  EXPECT_EQ(closed["timeScale"].AsDouble(), 1);

  // Unattended, the fighter falls within a few seconds; the game over opens 2 s later, under the
  // reward popup still open. The first Escape takes the reward popup back, the second leads out.
  const json::Value over = Run("[" + Escape(12) + "]", "--scene 3 --seconds 12.5", true);
  ASSERT_EQ(over["fight"]["player"]["state"].AsInt(), kDead);
  EXPECT_EQ(Popups(over), "GameOverPopup ");
  const json::Value menu = Run("[" + Escape(12) + "," + Escape(12.5f) + "]", "--scene 3 --seconds 15", true);
  EXPECT_EQ(menu["scene"].AsInt(), 1) << "the game over's main-menu button";
}

}  // namespace
