// Whole headless runs of the game from a fresh data directory, driven by scripts.
#include <gtest/gtest.h>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace {

// Each run starts the game with a click script and a time limit, then the test checks the dump it
// leaves: scene number, popups, time scale, saved state and log. The data directory belongs to the
// fixture, so the runs within one test share saved state while each test gets its own. A check on
// a scene change needs a run that outlasts the loader's fade.
class MenuRunTest : public ::testing::Test {
 protected:
  // Runs the game with `script` and `args`; returns its dump.
  json::Value Run(const std::string& script, const std::string& args) {
    return test_support::RunGame(tmp.path(), "--seed 5 " + test_support::ScriptOption(tmp.path(), script) + " " + args);
  }

  const test_support::TempDir tmp{"dravo-menus"};
};

using test_support::Logged;

TEST_F(MenuRunTest, TheOpeningLeadsToTheMainMenuWhoseSurvivalButtonLoadsTheFightThroughTheLoader) {
  const json::Value menu = Run("[]", "--seconds 0.5");
  EXPECT_EQ(menu["scene"].AsInt(), 1);
  EXPECT_FALSE(menu.Find("fight"));

  // 0.2 s after the click the overlay is still fading in: the menu is still there.
  const json::Value fading = Run(R"([{"t":1,"click":"MainMenu/SurvivalButton"}])", "--seconds 1.2");
  EXPECT_EQ(fading["scene"].AsInt(), 1);

  // The same click with 2 s to run on: the fade-in is over and scene 3 runs at normal time.
  const json::Value fight = Run(R"([{"t":1,"click":"MainMenu/SurvivalButton"}])", "--seconds 3");
  EXPECT_EQ(fight["scene"].AsInt(), 3);
  EXPECT_TRUE(fight.Find("fight"));
  EXPECT_EQ(fight["timeScale"].AsDouble(), 1);
  EXPECT_FALSE(Logged(fight, "no button at")) << "every scripted path resolved";
}

TEST_F(MenuRunTest, SettingsOpenedByScriptPauseTheGameAndTheirSwitchesOutliveTheRun) {
  // Opening the settings at 1.5 s sets the time scale to 0, yet the clicks at 1.7 and 1.8 s must
  // still land, so the script's clock cannot depend on game time.
  const json::Value open = Run(R"([{"t":1.5,"click":"MainMenu/SettingsButton"},
                                   {"t":1.7,"click":"MainMenu/SettingsMenu/BloodButton"},
                                   {"t":1.8,"click":"MainMenu/SettingsMenu/RangeMarkersButton"}])",
                               "--seconds 2");
  ASSERT_EQ(open["popups"].Size(), 1u);
  EXPECT_EQ(open["popups"][0].AsString(), "SettingsMenu");
  EXPECT_EQ(open["timeScale"].AsDouble(), 0);
  EXPECT_FALSE(open["state"]["isBloodRed"].AsBool());

  // This run clicks nothing, so the two switches can be off only because the first run saved them.
  // The open popup is not carried over.
  const json::Value again = Run("[]", "--seconds 0.5");
  EXPECT_FALSE(again["state"]["isBloodRed"].AsBool());
  EXPECT_FALSE(again["state"]["isRangeMarkersOn"].AsBool());
  EXPECT_EQ(again["popups"].Size(), 0u);
}

TEST_F(MenuRunTest, TheShopSaysPlainlyThatNoVideoCanBeWatchedAndPaysNothing) {
  const json::Value shop = Run(R"([{"t":1.5,"click":"MainMenu/ShopButton"},
                                   {"t":1.8,"click":"ShopPopup/FreeJadesButton"}])",
                               "--seconds 2");
  ASSERT_EQ(shop["popups"].Size(), 1u);
  EXPECT_EQ(shop["popups"][0].AsString(), "ShopPopup");
  EXPECT_EQ(shop["wallet"]["jades"].AsInt(), 0);
  // A path that found no button would pay nothing either, so the log has to show that both clicks
  // landed.
  EXPECT_FALSE(Logged(shop, "no button at"));
}

TEST_F(MenuRunTest, RankingsWithNobodySignedInStayInTheMenu) {
  const json::Value ranked = Run(R"([{"t":1.5,"click":"MainMenu/RankingsButton"}])", "--seconds 3");
  EXPECT_EQ(ranked["scene"].AsInt(), 1);
  EXPECT_TRUE(Logged(ranked, "staying signed out"));
}

TEST_F(MenuRunTest, EveryShellLeadsBackToTheMainMenu) {
  for (const char* shell : {"Items", "Packs", "Leaderboards"}) {
    const int scene = std::string(shell) == "Items" ? 2 : std::string(shell) == "Packs" ? 5 : 6;
    // The run starts right in the shell and clicks half a second in, which leaves 1 s for the
    // loader to fade and switch.
    const json::Value back = Run(std::string(R"([{"t":0.5,"click":")") + shell + R"(/BackButton"}])",
                                 "--scene " + std::to_string(scene) + " --seconds 1.5");
    EXPECT_EQ(back["scene"].AsInt(), 1) << shell;
  }
}

// A duel scene without a room (nobody matched) has no opponent to wait for: after 5 s the
// player is back in the main menu.
TEST_F(MenuRunTest, TheDuelWithoutAnOpponentGoesBackToTheMainMenu) {
  // Seven seconds cover the 5 s wait and leave 2 s for the change to scene 1.
  const json::Value duel = Run("[]", "--scene 4 --seconds 7");
  EXPECT_EQ(duel["scene"].AsInt(), 1);
  EXPECT_TRUE(Logged(duel, "no opponent in the room; back to the main menu"));
}

}  // namespace
