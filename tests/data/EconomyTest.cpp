// The wallet, and the thresholds of the soul and score achievements.
#include "DataFixture.h"
#include "game/data/EconomyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;
using SM = SetupManager;

TEST_F(DataTest, WalletIsOneSurvivingObjectLoadedFromTheSave) {
  // The balances are planted before the wallet is first asked for, as that is when it reads them.
  ProtectedPrefs::SetInt("souls", 40);
  ProtectedPrefs::SetInt("jades", 7);
  Load();
  EconomyManager& wallet = EconomyManager::GetInstance();
  EXPECT_EQ(&wallet, &EconomyManager::GetInstance());
  EXPECT_EQ(wallet.gameObject().name(), "EconomyManager");
  EXPECT_TRUE(wallet.gameObject().survivesSceneLoad());
  EXPECT_EQ(wallet.souls, 40);
  EXPECT_EQ(wallet.jades, 7);
}

TEST_F(DataTest, SoulIncomeIsDoubledAndSavedOnlyOnSave) {
  Load();
  EconomyManager& wallet = EconomyManager::GetInstance();
  EXPECT_EQ(wallet.GainSoul(350), 700);
  EXPECT_EQ(wallet.GainSoul(0), 0);
  EXPECT_EQ(wallet.souls, 700);
  // Souls collect in memory until SaveSouls(), whereas a jade gain below is written at once, and
  // is not doubled.
  EXPECT_FALSE(ProtectedPrefs::HasKey("souls"));
  wallet.SaveSouls();
  EXPECT_EQ(ProtectedPrefs::GetInt("souls", 0), 700);
  wallet.GainJade(15);
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 15);
}

TEST_F(DataTest, PurchasesPayOnlyWhatTheBalanceCovers) {
  Load();
  EconomyManager& wallet = EconomyManager::GetInstance();
  wallet.souls = 500;
  EXPECT_FALSE(wallet.TryBuyWithSoul(501));
  EXPECT_EQ(wallet.souls, 500);
  // The 500 was assigned directly and the refused purchase writes nothing, so the save has no
  // entry yet.
  EXPECT_FALSE(ProtectedPrefs::HasKey("souls"));
  // Spending the exact balance is allowed, and the 0 that remains is saved without a separate
  // call.
  EXPECT_TRUE(wallet.TryBuyWithSoul(500));
  EXPECT_EQ(wallet.souls, 0);
  EXPECT_EQ(ProtectedPrefs::GetInt("souls", -1), 0);
  wallet.GainJade(30);
  EXPECT_FALSE(wallet.TryBuyWithJade(31));
  EXPECT_TRUE(wallet.TryBuyWithJade(30));
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", -1), 0);
}

TEST_F(DataTest, BalancesStopAtTheIntLimit) {
  Load();
  EconomyManager& wallet = EconomyManager::GetInstance();
  wallet.souls = 2147483000;
  // The doubled gain of 2000 would pass the largest int by 1353 and wrap to a negative balance; it
  // stops at the limit instead.
  wallet.GainSoul(1000);
  EXPECT_EQ(wallet.souls, 2147483647);
  // The doubling runs in single precision: 16777217 becomes 16777216 before it is doubled.
  wallet.souls = 0;
  // 16777217 is the first whole number that a float cannot hold, so the result is 2 less than
  // exact doubling would give.
  EXPECT_EQ(wallet.GainSoul(16777217), 33554432);
}

// A weapon tier the price tables do not know costs -1: paying it must not give a soul.
TEST_F(DataTest, NegativeAmountsNeitherGiveNorTakeMoney) {
  ProtectedPrefs::SetInt("souls", 100);
  ProtectedPrefs::SetInt("jades", 50);
  Load();
  EconomyManager& wallet = EconomyManager::GetInstance();
  // The price for tier 5 is -1. A plain comparison with the balance would accept it, and
  // subtracting it would add a soul.
  EXPECT_FALSE(wallet.TryBuyWithSoul(SM::GetLinearWeaponTierSoulPrice(5)));
  EXPECT_FALSE(wallet.TryBuyWithJade(-1));
  EXPECT_EQ(wallet.GainSoul(-40), 0);
  wallet.GainJade(-20);
  EXPECT_EQ(wallet.souls, 100);
  EXPECT_EQ(wallet.jades, 50);
  EXPECT_EQ(ProtectedPrefs::GetInt("souls", 0), 100);
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 50);
  // One line for each refused call: two purchases and two gains.
  EXPECT_EQ(LogCount("a negative amount is refused"), 4);
}

struct ThresholdCase {
  int category;  // 0 score, 1 souls
  double value;
  std::string expected;
};

// Adds the parameter to the fixture, so that TEST_P cases also get a fresh world and save.
class Thresholds : public DataTest, public ::testing::WithParamInterface<ThresholdCase> {};

// Amounts: score 100, 500, 1000; souls 1000, 5000, 20000. Strictly below, highest only.
TEST_P(Thresholds, CompleteOnlyTheHighestStrictlyBelow) {
  Load();
  if (GetParam().category == 1) {
    EconomyManager& wallet = EconomyManager::GetInstance();
    // Souls are tested through the wallet because saving is what checks their thresholds; the
    // score has no such path here and is checked directly.
    wallet.souls = static_cast<int>(GetParam().value);
    wallet.SaveSouls();
  } else {
    SM::GetAchievementCategory(0)->CompleteHighestBelow(GetParam().value);
  }
  EXPECT_EQ(AchievedList(), GetParam().expected);
}

// 5000 souls do not reach the threshold of 5000 and complete the one at 1000 instead. 25000
// completes 1-2 alone, without the two lower ones.
INSTANTIATE_TEST_SUITE_P(Economy, Thresholds,
                         ::testing::Values(ThresholdCase{1, 6000, "1-1"}, ThresholdCase{1, 5000, "1-0"},
                                           ThresholdCase{1, 1000, ""}, ThresholdCase{1, 25000, "1-2"},
                                           ThresholdCase{0, 100, ""}, ThresholdCase{0, 100.5, "0-0"},
                                           ThresholdCase{0, 999, "0-1"}, ThresholdCase{0, 1e6, "0-2"}));

TEST_F(DataTest, ALowerSoulThresholdWaitsForALaterSave) {
  Load();
  EconomyManager& wallet = EconomyManager::GetInstance();
  wallet.souls = 30000;
  wallet.SaveSouls();
  EXPECT_EQ(AchievedList(), "1-2");
  // The highest threshold below 30000 is already done, and the save does not move on to a lower
  // one. With 4000 the highest match is 1-0, while 1-1 stays open because no save found it on top.
  wallet.souls = 30000;
  wallet.SaveSouls();
  EXPECT_EQ(AchievedList(), "1-2");
  wallet.souls = 4000;
  wallet.SaveSouls();
  EXPECT_EQ(AchievedList(), "1-0 1-2");
}
