// The game program run from a prepared saved state: a player buys, upgrades and unlocks on the
// items screen, buys and opens a pack on the packs screen, and finds it all again after a restart.
#include <gtest/gtest.h>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace {

using test_support::Logged;

// Runs the real program several times on one temporary directory. Prepare fills the saved state
// once, then each Run is a new process that clicks through a script and returns a JSON report.
// Nothing but the saved files passes from one run to the next, so the order of the runs matters,
// and each one also checks that the last was saved.
class ShopRunTest : public ::testing::Test {
 protected:
  void Prepare(const std::string& values) {
    // The values go through the shell as separate words, each a name=value pair; a nonzero exit
    // status fails the test with the command shown.
    const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (tmp / "data").string() + " " + values +
                            " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The seed is fixed so that random results, such as what a pack holds, repeat from run to run.
  json::Value Run(const std::string& script, const std::string& args) {
    return test_support::RunGame(tmp.path(), "--seed 11 " + test_support::ScriptOption(tmp.path(), script) + " " + args);
  }
  const test_support::TempDir tmp{"dravo-shop"};
};

TEST_F(ShopRunTest, BuyUpgradeUnlockThenBuyAndOpenAPackAndEverythingOutlivesARestart) {
  // Enough souls for dagger1 (1.000) and two soul upgrades (5.000 + 10.000), its stones for level 4.
  Prepare("souls=17000 jades=500 updatedPackItem6=4");
  // The clicks are spaced in time so that a popup opened by one is up before the next one presses
  // a button in it.
  const json::Value bought = Run(R"([
      {"t":0.4,"click":"Items/Showcase/NextButton"},
      {"t":0.6,"click":"Items/ItemCard/BuyButton"},
      {"t":0.9,"click":"Items/BuyPopup/Board/ConfirmButton"}])",
                                 "--scene 2 --seconds 1.5");
  // A click that finds no button shows up in the log, so this is checked first: it explains any
  // wrong state found below.
  EXPECT_FALSE(Logged(bought, "no button at")) << "every scripted path resolved";
  EXPECT_EQ(bought["itemsScreen"]["shownItem"].AsString(), "dagger1");
  EXPECT_EQ(bought["equipped"][0].AsString(), "dagger1") << "bought and equipped";
  EXPECT_TRUE(bought["itemsScreen"]["playShown"].AsBool());
  EXPECT_FALSE(bought["itemsScreen"]["buyShown"].AsBool());
  EXPECT_EQ(bought["wallet"]["souls"].AsInt(), 17000 - 1000);
  EXPECT_TRUE(bought["achievements"][2][0].AsBool()) << "bought a weapon";
  // Other popups may be up as well, so the whole list is searched.
  bool notice = false;
  for (size_t i = 0; i < bought["popups"].Size(); ++i) notice |= bought["popups"][i].AsString() == "Notice";
  EXPECT_TRUE(notice) << "the achievement notice is up";

  // Opens on the equipped dagger: two soul upgrades, one with stones, then the next tier.
  const json::Value items = Run(R"([
      {"t":0.5,"click":"Items/ItemCard/UpgradeArea/UpgradePanel1/UpgradeButton"},
      {"t":0.8,"click":"Items/UpgradePopup/Board/SoulRow/SoulButton"},
      {"t":1.2,"click":"Items/ItemCard/UpgradeArea/UpgradePanel1/UpgradeButton"},
      {"t":1.5,"click":"Items/UpgradePopup/Board/SoulRow/SoulButton"},
      {"t":1.9,"click":"Items/ItemCard/UpgradeArea/UpgradePanel1/UpgradeButton"},
      {"t":2.2,"click":"Items/UpgradePopup/Board/StoneRow/StoneButton"},
      {"t":2.6,"click":"Items/Showcase/TierButton1"}])",
                                "--scene 2 --seconds 2.8");
  EXPECT_FALSE(Logged(items, "no button at"));
  EXPECT_EQ(items["itemsScreen"]["shownItem"].AsString(), "dagger2") << "the next tier opened and shows";
  EXPECT_EQ(items["items"]["dagger1"]["level"].AsInt(), 4);
  // 1000 souls are left, too few for another upgrade at these prices.
  EXPECT_EQ(items["wallet"]["souls"].AsInt(), 17000 - 1000 - 5000 - 10000);
  // Prepare gave 4 of this stone and the upgrade took 3.
  EXPECT_EQ(items["stones"][6].AsInt(), 1) << "level 3 to 4 of a tier-1 weapon costs 3 stones";
  EXPECT_TRUE(items["achievements"][2][2].AsBool()) << "a weapon at level 3";

  const json::Value packs = Run(R"([
      {"t":0.5,"click":"Packs/Pack1/BuyButton"},
      {"t":0.8,"click":"Packs/BuyPackPopup/Board/ConfirmButton"},
      {"t":1.0,"click":"Packs/BuyPackPopup/CloseButton"},
      {"t":1.5,"click":"Packs/Pack1/OpenButton"}])",
                                "--scene 5 --seconds 3");
  EXPECT_FALSE(Logged(packs, "no button at"));
  // The buy popup was closed by its own button before the pack was opened.
  EXPECT_EQ(packs["popups"].Size(), 0u);
  EXPECT_EQ(packs["packs"][1].AsInt(), 0) << "bought, then opened";
  // The first entry is the jades in slot 0, so the loop below starts at 1.
  const json::Value& revealed = packs["packsScreen"]["revealed"];
  ASSERT_GE(revealed.Size(), 2u) << "the jades and the stones";
  EXPECT_EQ(revealed[0]["slot"].AsInt(), 0);
  const int jadesGot = std::stoi(revealed[0]["amount"].AsString());
  // 380 jades remain after the price of 120, and the pack adds what it showed.
  EXPECT_EQ(packs["wallet"]["jades"].AsInt(), 500 - 120 + jadesGot);
  int stonesShown = 0;
  // Slot s stands for stones[s - 1], so slot 7 is compared with index 6. The amount shown is
  // compared with the whole stock, which fits a stone of which none was held before the pack was
  // opened. Slot 12 takes no part in the sum or the comparison.
  for (size_t i = 1; i < revealed.Size(); ++i) {
    const int slot = revealed[i]["slot"].AsInt();
    if (slot == 12) continue;
    stonesShown += std::stoi(revealed[i]["amount"].AsString());
    EXPECT_EQ(std::stoi(revealed[i]["amount"].AsString()), packs["stones"][slot - 1].AsInt()) << "slot " << slot;
  }
  EXPECT_GT(stonesShown, 0);

  // An empty script changes nothing, so this report is purely what the earlier runs saved.
  const json::Value again = Run("[]", "--scene 2 --seconds 0.5");
  EXPECT_EQ(again["items"]["dagger1"]["level"].AsInt(), 4);
  EXPECT_EQ(again["equipped"][0].AsString(), "dagger1");
  EXPECT_EQ(again["wallet"]["jades"].AsInt(), packs["wallet"]["jades"].AsInt());
  EXPECT_EQ(again["packs"][1].AsInt(), 0);
  EXPECT_EQ(again["stones"], packs["stones"]);
  EXPECT_TRUE(again["itemsScreen"]["tiersOpen"][1].AsBool()) << "the opened tier stays open";
}

}  // namespace
