// Items: stats, buying, upgrading, equipping, tier locks and prices.
#include "DataFixture.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;
using SM = SetupManager;

namespace {

// Buying goes through although the wallet is empty, so payment is not part of Buy(). The at() call
// throws for an unknown id, which exposes a typo in a case.
void BuyAll(const std::vector<std::string>& ids) {
  for (const auto& id : ids) SM::items.at(id)->Buy();
}

}  // namespace

TEST_F(DataTest, StatsGrowWithLevel) {
  Load();
  SM::Item& w = ItemById("w1a");
  EXPECT_EQ(w.GetStat(0), 30);
  EXPECT_EQ(w.GetStat(2), 10);
  w.level = 4;
  // Level 4 means three upgrades: 30 + 2 x 3 = 36, and 10 + 3 x 3 = 19 for the stat below.
  EXPECT_EQ(w.GetStat(0), 36);
  EXPECT_EQ(w.GetStat(2), 19);
  EXPECT_EQ(w.GetStat(3), 0);
}

struct PurchaseCase {
  const char* name;
  std::vector<std::string> owned;   // bought beforehand, achievements then cleared
  std::string buy;
  std::string expected;             // achievements completed by this purchase
};

class PurchaseAchievements : public DataTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseAchievements, CompleteTheirTable) {
  Load();
  BuyAll(GetParam().owned);
  for (auto& cat : SM::data->achievementCategories) {
    // Achievements from the preparing purchases would otherwise show up in the result. Clearing
    // the flag in memory is enough for Complete() to run again.
    for (auto& a : cat.achievements) a.achieved = false;
  }
  ItemById(GetParam().buy).Buy();
  EXPECT_EQ(AchievedList(), GetParam().expected);
  // The key joins the category id and the item id with no separator, for example
  // "itemPurchaseStatehatshat1".
  EXPECT_EQ(ProtectedPrefs::GetInt("itemPurchaseState" + ItemById(GetParam().buy).categoryId + GetParam().buy, 0), 1);
}

// Both ends are included. cape0 is owned from the start, so Capes(1, 2) stands for three owned
// capes.
static std::vector<std::string> Capes(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("cape" + std::to_string(i));
  return out;
}

// The first item of a category is owned after loading, which is why w1b alone completes tier 1 and
// w3a, the one weapon of its tier, completes tier 3. The cape counts match exactly: the fifth
// gives 5-0 and the tenth 5-1, but the twelfth gives neither, just the achievement for owning them
// all. w2b gives 2-5 for its tier and 2-8 for completing it.
INSTANTIATE_TEST_SUITE_P(
    Items, PurchaseAchievements,
    ::testing::Values(
        PurchaseCase{"tier2Weapon", {}, "w2a", "2-0 2-5"},
        PurchaseCase{"tier3WeaponAlsoOwnsAllOfTier3", {}, "w3a", "2-0 2-6 2-9"},
        PurchaseCase{"lastTier1Weapon", {}, "w1b", "2-0 2-7"},
        PurchaseCase{"lastTier2Weapon", {"w2a"}, "w2b", "2-0 2-5 2-8"},
        PurchaseCase{"hat", {}, "hat1", "3-0"},
        PurchaseCase{"lastHat", {"hat1"}, "hat2", "3-0 3-4"},
        PurchaseCase{"lastBracelet", {}, "br1", "4-0 4-4"},
        PurchaseCase{"fourthCape", Capes(1, 2), "cape3", ""},
        PurchaseCase{"fifthCape", Capes(1, 3), "cape4", "5-0"},
        PurchaseCase{"tenthCape", Capes(1, 8), "cape9", "5-1"},
        PurchaseCase{"lastCapeOnlyAll", Capes(1, 10), "cape11", "5-2"},
        PurchaseCase{"pose", {}, "pose1", "5-3"},
        PurchaseCase{"lastPose", {"pose1"}, "pose2", "5-3 5-4"},
        PurchaseCase{"skinCompletesNothing", {}, "skin1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct UpgradeCase {
  const char* name;
  std::string item;
  int fromLevel;
  int othersLevel;   // level of every other item of the category
  std::string expected;
};

class UpgradeAchievements : public DataTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeAchievements, CompleteTheirTable) {
  Load();
  SM::Item& item = ItemById(GetParam().item);
  for (auto& other : item.Category()->items) {
    // State is assigned directly rather than through Buy() and Upgrade(), which would complete
    // achievements before the step under test.
    other.purchaseState = 1;
    other.level = GetParam().othersLevel;
  }
  // The loop also covered the item itself, so its own level has to be set after it.
  item.level = GetParam().fromLevel;
  item.Upgrade();
  EXPECT_EQ(item.level, GetParam().fromLevel + 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("itemLevel" + item.categoryId + item.id, 0), item.level);
  EXPECT_EQ(AchievedList(), GetParam().expected);
}

// The achievements for one item depend on the exact level reached: a weapon going to 5 gives 2-3
// but not 2-2. Those for the whole category count higher levels too, so with the others at 5 the
// last weapon reaching 5 gives both 2-10 (all at 3) and 2-11 (all at 5). Hats and bracelets have a
// whole-category achievement for level 6.
INSTANTIATE_TEST_SUITE_P(
    Items, UpgradeAchievements,
    ::testing::Values(UpgradeCase{"weaponTo2", "w1a", 1, 1, "2-1"},
                      UpgradeCase{"weaponTo3", "w1a", 2, 1, "2-1 2-2"},
                      UpgradeCase{"lastWeaponTo3", "w1a", 2, 3, "2-1 2-2 2-10"},
                      UpgradeCase{"weaponTo5", "w2a", 4, 1, "2-1 2-3"},
                      UpgradeCase{"lastWeaponTo5", "w2a", 4, 5, "2-1 2-3 2-10 2-11"},
                      UpgradeCase{"lastWeaponTo6", "w2a", 5, 6, "2-1 2-4 2-10 2-11 2-12"},
                      UpgradeCase{"hatTo3", "hat1", 2, 1, "3-0 3-1"},
                      UpgradeCase{"hatTo5", "hat1", 4, 1, "3-0 3-2"},
                      UpgradeCase{"lastHatTo6", "hat1", 5, 6, "3-0 3-3 3-5"},
                      UpgradeCase{"braceletTo5", "br1", 4, 1, "4-0 4-2"},
                      UpgradeCase{"lastBraceletTo6", "br1", 5, 6, "4-0 4-3 4-5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, UpgradeNeedsOwnershipAndRoomToGrow) {
  Load();
  SM::Item& hat = ItemById("hat2");
  hat.Upgrade();  // not owned
  EXPECT_EQ(hat.level, 1);
  hat.Buy();
  // Level 6 is assigned without saving, so the missing key below proves that neither refused
  // upgrade wrote a level.
  hat.level = 6;
  hat.Upgrade();  // at maxLevel
  EXPECT_EQ(hat.level, 6);
  EXPECT_FALSE(ProtectedPrefs::HasKey("itemLevelhatshat2"));
  // A hat upgrade completes the first hat achievement even when the purchase already did.
  ItemById("hat1").Buy();
  ItemById("hat1").Upgrade();
  EXPECT_TRUE(Achieved(3, 0));
}

TEST_F(DataTest, EquipSavesTheChoice) {
  Load();
  // cape3 was not bought: Equip() does not check ownership, so a caller has to.
  ItemById("cape3").Equip();
  EXPECT_EQ(Cat(3).equippedItem, &ItemById("cape3"));
  EXPECT_EQ(ProtectedPrefs::GetString("equippedcapes"), "cape3");
  // Reading the choice after a restart shows that it comes from the save and not from memory.
  Restart();
  EXPECT_EQ(Cat(3).equippedItemId, "cape3");
}

TEST_F(DataTest, LockedTierLooksAtColumnsUpToTwo) {
  Load();
  // The search starts at the column with the item's own tier as index and ends at column 2, in the
  // row of its sub-category. It returns the first locked column, or 0 if there is none: w1a starts
  // at 1, w2a at 2, and w3a starts past the end.
  EXPECT_EQ(ItemById("w1a").GetLockedTier(), 1);
  EXPECT_EQ(ItemById("w2a").GetLockedTier(), 2);
  EXPECT_EQ(ItemById("w3a").GetLockedTier(), 0);
  EXPECT_EQ(ItemById("w4a").GetLockedTier(), 0);
  ItemById("w1a").UnlockTier();
  // Column 1 of row 0 is now open, so the next lock found is column 2. w1b is in row 1, which is
  // untouched.
  EXPECT_EQ(ItemById("w1a").GetLockedTier(), 2);
  EXPECT_EQ(ItemById("w1b").GetLockedTier(), 1);  // another row
  ItemById("w1a").UnlockTier();
  EXPECT_EQ(ItemById("w1a").GetLockedTier(), 0);
  ItemById("w1a").UnlockTier();  // nothing left: column 0, never locked, is written
  // The default of true tells a stored false apart from a key that was not written.
  EXPECT_FALSE(ProtectedPrefs::GetBool("categoryTierLock0-0", true));
  // A category with one tier column has no next tier to lock.
  EXPECT_EQ(ItemById("hat1").GetLockedTier(), 0);
}

TEST_F(DataTest, SubCategoryNames) {
  // Index 5 is w4a. No weapon name belongs to sub-category 7, so the category id is returned, as
  // it is for hats.
  config["itemCategories"][0]["items"][5]["subCategory"] = 7;
  Load();
  EXPECT_EQ(ItemById("w1a").getSubCategory(), "Fist Weapon");
  EXPECT_EQ(ItemById("w1b").getSubCategory(), "Dagger");
  EXPECT_EQ(ItemById("w4a").getSubCategory(), "weapons");
  EXPECT_EQ(ItemById("hat1").getSubCategory(), "hats");
}

TEST_F(DataTest, WeaponPriceTables) {
  // Indexed by tier. The tables know tiers 1 to 4, and -1 marks a tier without a price, which the
  // wallet refuses.
  const int tierPrices[] = {-1, 1000, 50000, 250000, 1250000, -1};
  for (int t = 0; t <= 5; ++t) EXPECT_EQ(SM::GetLinearWeaponTierSoulPrice(t), tierPrices[t]) << t;
  const int upgrade[4][3] = {{5000, 10000, 15000}, {25000, 50000, 75000}, {150000, 200000, 250000}, {1000000, 1250000, 1500000}};
  for (int t = 1; t <= 4; ++t) {
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(SM::GetLinearWeaponUpgradeSoulPrice(t, l), upgrade[t - 1][l - 1]);
    // Levels beyond the third reuse the price of level 3 rather than reading past the table.
    EXPECT_EQ(SM::GetLinearWeaponUpgradeSoulPrice(t, 5), upgrade[t - 1][2]);
  }
  EXPECT_EQ(SM::GetLinearWeaponUpgradeSoulPrice(5, 1), -1);
  EXPECT_EQ(SM::GetLinearWeaponUpgradeSoulPrice(0, 2), -1);
}

TEST_F(DataTest, ItemPricesInSoulsJadesAndStones) {
  config["itemCategories"][1]["items"][2]["jadePrice"] = 300;
  Load();
  SM::Item& w3 = ItemById("w3a");
  // A weapon's price comes from the table for its tier and not from its coinPrice of 100, which is
  // what the hat below costs.
  EXPECT_EQ(w3.GetSoulPrice(), 250000);
  EXPECT_EQ(ItemById("hat1").GetSoulPrice(), 100);
  EXPECT_EQ(ItemById("hat2").jadePrice, 300);
  w3.level = 3;
  EXPECT_EQ(w3.GetUpgradeSoulPrice(), 250000);
  w3.level = 4;
  EXPECT_EQ(w3.GetUpgradeSoulPrice(), 0);  // stones only from here
  // Tier 3 at level 4: 3 x 4 = 12, plus 5 x 3 x 2 / 2 = 15, gives 27.
  EXPECT_EQ(w3.GetUpgradeStonePrice(), 27);
  EXPECT_EQ(w3.GetUpgradeStoneIndex(), 5);
  SM::Item& hat = ItemById("hat1");
  hat.level = 2;
  EXPECT_EQ(hat.GetUpgradeSoulPrice(), 100000);
  // Capes have a maximum level of 1, so there is no upgrade to pay for.
  EXPECT_EQ(ItemById("cape2").GetUpgradeSoulPrice(), 0);
  // Stone price: tier x level + 5 x tier x (tier - 1) / 2.
  SM::Item& w1 = ItemById("w1b");
  w1.level = 4;
  EXPECT_EQ(w1.GetUpgradeStonePrice(), 4);
  EXPECT_EQ(w1.GetUpgradeStoneIndex(), 6);
  SM::Item& w2 = ItemById("w2a");
  w2.level = 4;
  // Tier 2 at level 4: 8 + 5 = 13. The tier 4 weapon at level 5 below gives 20 + 30 = 50.
  EXPECT_EQ(w2.GetUpgradeStonePrice(), 13);
  SM::Item& w4 = ItemById("w4a");
  w4.level = 5;
  EXPECT_EQ(w4.GetUpgradeStonePrice(), 50);
}

TEST_F(DataTest, CategoryCounts) {
  Load();
  SM::ItemCategory& capes = Cat(3);
  EXPECT_EQ(capes.GetBoughtItemsCount(), 1);
  EXPECT_FALSE(capes.CheckIfBoughtAll());
  // With no item to fail the test, an empty tier counts as fully bought, so a caller that must not
  // accept this has to check for items itself.
  EXPECT_TRUE(Cat(0).CheckIfBoughtAllOfTier(5));  // an empty tier
  EXPECT_FALSE(Cat(0).CheckIfBoughtAllOfTier(1));
  // Items start at level 1, and the check ignores ownership: most of these weapons are not bought.
  EXPECT_TRUE(Cat(0).CheckIfAllUpgradedTo(1));
  EXPECT_FALSE(Cat(0).CheckIfAllUpgradedTo(2));
}

TEST_F(DataTest, EquipmentListString) {
  Load();
  // The fields are the weapon's level, then the ids of weapon, hat, bracelet, cape and skin. hat0
  // and br0 have no wield slot, so theirs are empty.
  EXPECT_EQ(SM::GetItemsJsonString(), "1;w1a;;;cape0;skin0");
  ItemById("w3a").level = 6;
  ItemById("w3a").Equip();
  ItemById("hat2").Equip();
  // br1 does become the equipped bracelet, but its field stays empty. Capes and skins have no
  // wield slots in this configuration either, and their ids are listed all the same.
  ItemById("br1").Equip();  // no wield slot
  EXPECT_EQ(SM::GetItemsJsonString(), "6;w3a;hat2;;cape0;skin0");
  ItemById("cape7").Equip();
  EXPECT_EQ(SM::GetItemsJsonString(), "6;w3a;hat2;;cape7;skin0");
}
