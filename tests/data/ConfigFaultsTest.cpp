// A configuration or saved state that breaks the game's assumptions: one clear line naming the
// entry, and a sound state instead of a crash.
#include <climits>

#include "DataFixture.h"
#include "game/data/EconomyManager.h"
#include "game/data/PackContents.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

using SM = SetupManager;

TEST_F(DataTest, TierOutsideOneToSevenIsLoggedAndBroughtIntoRange) {
  config["itemCategories"][1]["items"][1]["tier"] = 0;
  config["itemCategories"][1]["items"][2]["tier"] = 9;
  Load();
  EXPECT_EQ(LogCount("item \"hat1\" at itemCategories[1].items[1] has tier 0, outside 1 to 7; it is treated as tier 1"), 1);
  EXPECT_EQ(LogCount("item \"hat2\" at itemCategories[1].items[2] has tier 9"), 1);
  EXPECT_EQ(ItemById("hat1").tier, 1);
  // Tier lists are indexed by tier - 1, so tier 9 brought down to 7 puts hat2 in the last list,
  // index 6. A raw 9 would index past the end.
  EXPECT_EQ(Cat(1).tier[6], (std::vector<SM::Item*>{&ItemById("hat2")}));
}

TEST_F(DataTest, DuplicateIdsKeepTheFirstEntry) {
  config["itemCategories"][0]["items"][3]["id"] = "w1a";      // within a category
  config["itemCategories"][4]["items"][1]["id"] = "hat1";     // across categories
  Load();
  EXPECT_EQ(LogCount("item id \"w1a\" at itemCategories[0].items[3] repeats an earlier item's id"), 1);
  EXPECT_EQ(LogCount("item id \"hat1\" at itemCategories[4].items[1]"), 1);
  // One of the six weapons is dropped here, and one of the three skins below. The id map still
  // points at the first holder, so hat1 stays a hat.
  EXPECT_EQ(Cat(0).items.size(), 5u);
  EXPECT_EQ(SM::items.at("w1a"), &Cat(0).items[0]);
  EXPECT_EQ(SM::items.at("hat1")->categoryIndex, 1);
  EXPECT_EQ(Cat(4).items.size(), 2u);
}

TEST_F(DataTest, IdWithTheListSeparatorIsLeftOut) {
  config["itemCategories"][1]["items"][1]["id"] = "hat;1";
  config["itemCategories"][1]["items"][2]["id"] = "hat;1";  // not taken by the entry left out
  // The saved choice names an item that the load leaves out, so the category has to fall back to
  // hat0, its first item.
  prefs::ProtectedPrefs::SetString("equippedhats", "hat;1");
  Load();
  EXPECT_EQ(LogCount("item id \"hat;1\" at itemCategories[1].items[1] contains \";\""), 1);
  EXPECT_EQ(LogCount("item id \"hat;1\" at itemCategories[1].items[2] contains \";\""), 1);
  // The separator is checked before the id is registered; otherwise the second "hat;1" would be
  // reported as a repeat.
  EXPECT_EQ(LogCount("repeats an earlier item's id"), 0);
  EXPECT_EQ(SM::items.count("hat;1"), 0u);
  EXPECT_EQ(Cat(1).items.size(), 1u);
  EXPECT_EQ(Cat(1).equippedItem, &ItemById("hat0"));
  // Still six fields for the figures other players see.
  EXPECT_EQ(SM::GetItemsJsonString(), "1;w1a;;;cape0;skin0");
}

TEST_F(DataTest, AchievementCategoryWithoutAchievementsIsReported) {
  config["achievementCategories"][3].erase("achievements");
  Load();
  EXPECT_EQ(LogCount("achievement category \"Hats\" (achievementCategories[3]) has no achievements"), 1);
  EXPECT_EQ(SM::GetAchievement(3, 0), nullptr);
  // Upgrading a hat completes hat achievements: with none configured it completes nothing.
  ItemById("hat1").Buy();
  // With the usual configuration this upgrade completes achievement 3-0, so it is a path that
  // looks up an entry that is not there.
  ItemById("hat1").Upgrade();
  EXPECT_EQ(ItemById("hat1").level, 2);
  EXPECT_EQ(AchievedList(), "");
}

TEST_F(DataTest, MissingListsAreReportedAndLookupsFindNothing) {
  config.erase("packs");
  // Index 5 is the last category, the victory poses, so the positions of the categories before it
  // do not shift.
  config["itemCategories"].erase(5);
  config["itemCategories"][2].erase("items");
  config["achievementCategories"] = nlohmann::json::array();
  Load();
  EXPECT_EQ(LogCount("packs has 0 entries, the game needs 4"), 1);
  EXPECT_EQ(LogCount("itemCategories has 5 entries, the game needs 6"), 1);
  EXPECT_EQ(LogCount("item category \"bracelets\" (itemCategories[2]) has no items"), 1);
  EXPECT_EQ(LogCount("achievementCategories has 0 entries"), 1);
  EXPECT_EQ(SM::GetPack(0), nullptr);
  EXPECT_EQ(SM::GetCategory(5), nullptr);
  // A category without items has no first item to fall back to, so code that reads equippedItem
  // has to expect null.
  EXPECT_EQ(Cat(2).equippedItem, nullptr);
  // Everything that reads by position keeps going.
  EXPECT_EQ(SM::GetItemsJsonString(), "1;w1a;;;cape0;skin0");
  // These calls normally reach achievements and packs by position: the purchase and the soul save
  // look for achievements, the reward check looks for a pack. The final check shows that the
  // purchase itself still took effect.
  ItemById("w2a").Buy();
  EconomyManager::GetInstance().GainSoul(5000);
  EconomyManager::GetInstance().SaveSouls();
  SM::weeklyRewardString = "3;1";
  SM::CheckForRewards();
  EXPECT_EQ(ItemById("w2a").purchaseState, 1);
}

TEST_F(DataTest, SavedEquippedIdThatNamesNoItemFallsBackToTheFirst) {
  // Saved before Load(), because the equipped ids are resolved against the items during the load.
  prefs::ProtectedPrefs::SetString("equippedhats", "crown");
  Load();
  EXPECT_EQ(LogCount("the saved equipped item \"crown\" of category \"hats\" is not in it; its first item \"hat0\" is equipped"), 1);
  EXPECT_EQ(Cat(1).equippedItem, &ItemById("hat0"));
  // The id is corrected together with the pointer, so the two cannot disagree after the fallback.
  EXPECT_EQ(Cat(1).equippedItemId, "hat0");
}

TEST_F(DataTest, ShortStatListsReadAsZero) {
  // Weapons have four stats, but this one gets two base values and a single upgrade amount.
  config["itemCategories"][0]["items"][1]["baseStats"] = {40, 2};
  config["itemCategories"][0]["items"][1]["statUpgradeAmounts"] = {4};
  Load();
  EXPECT_EQ(LogCount("item \"w1b\" at itemCategories[0].items[1] has fewer baseStats"), 1);
  SM::Item& w = ItemById("w1b");
  w.level = 3;
  // A stat is its base plus the upgrade amount for each level above the first: 40 + 4 x (3 - 1) =
  // 48.
  EXPECT_EQ(w.GetStat(0), 48);
  EXPECT_EQ(w.GetStat(1), 2);  // no upgrade amount: base only
  EXPECT_EQ(w.GetStat(2), 0);
  // An index outside the lists, including a negative one, reads as 0, so callers need no range
  // check of their own.
  EXPECT_EQ(w.GetStat(7), 0);
  EXPECT_EQ(w.GetStat(-1), 0);
  EXPECT_EQ(ItemById("cape3").GetStat(0), 0);  // no stats at all
}

TEST_F(DataTest, WrongKindOfValueKeepsTheDefaultAndSaysWhere) {
  config["itemCategories"][1]["items"][2]["coinPrice"] = "lots";
  Load();
  EXPECT_EQ(LogCount("itemCategories[1].items[2].coinPrice: expected integer"), 1);
  // The result is the field's own default, not the 100 that the fixture writes for its items.
  EXPECT_EQ(ItemById("hat2").coinPrice, 0);
}

TEST_F(DataTest, UnreadableConfigurationLeavesAnEmptyOne) {
  // A good configuration is loaded first to show that the failed load replaces it. This differs
  // from the language table, which keeps its previous content.
  Load();
  engine::Debug::ClearLog();
  EXPECT_FALSE(SM::LoadConfiguration("{\"itemCategories\": ["));
  EXPECT_EQ(LogCount("Data/Config is not a readable configuration"), 1);
  // The next line dereferences data, so the test has to stop here if it is null.
  ASSERT_TRUE(SM::data);
  EXPECT_TRUE(SM::data->itemCategories.empty());
  EXPECT_TRUE(SM::items.empty());
  // Five separators still make six fields, and the level reads 1 when no weapon is equipped.
  EXPECT_EQ(SM::GetItemsJsonString(), "1;;;;;");
}

TEST_F(DataTest, PackWithoutStoneKindsOrCandidatesGrantsOnlyJades) {
  config["packItems"] = {{{"id", "only"}}};
  Load();
  // This is a copy, so the odd amounts below do not change the loaded pack.
  SM::Pack pack = *SM::GetPack(0);
  // One amount is negative and the other is larger than the number of configured stones, so
  // neither may be used directly as a loop count or a number of distinct picks.
  pack.buffStoneAmount = -2;
  pack.upgradeStoneAmount = 9;
  const PackContents got = PackContents::Grant(pack);
  EXPECT_EQ(got.stones.size(), 1u);
  EXPECT_GE(got.jades, 1);
}

TEST_F(DataTest, TierLockGridSizesAreBounded) {
  // These sizes decide how large the lock grid becomes, so they have to be bounded before memory
  // is set aside for it.
  config["itemCategories"][0]["numberOfTiers"] = 2000000000;
  config["itemCategories"][1]["numberOfSubCategories"] = 2000000000;
  config["itemCategories"][2]["numberOfTiers"] = -3;
  Load();
  EXPECT_EQ(LogCount("Data/Config: item category \"weapons\" has numberOfTiers 2000000000, outside 0 to 7; it is "
                     "treated as 7"),
            1);
  EXPECT_EQ(LogCount("Data/Config: item category \"hats\" has numberOfSubCategories 2000000000, outside 0 to 64"), 1);
  EXPECT_EQ(LogCount("Data/Config: item category \"bracelets\" has numberOfTiers -3"), 1);
  // The grid has one row per sub-category and one column per tier. Column 0 starts unlocked and
  // the rest locked: here two rows of seven columns, although four tiers were configured in the
  // fixture.
  EXPECT_EQ(Cat(0).categoryTierLocks, std::vector<std::vector<bool>>(2, {false, true, true, true, true, true, true}));
  EXPECT_EQ(Cat(1).categoryTierLocks, std::vector<std::vector<bool>>(SM::kMaxSubCategories, {false}));
  // -3 tiers become 0, which leaves the two rows in place but empty; a column must not be read
  // without checking the row's size.
  EXPECT_EQ(Cat(2).categoryTierLocks, std::vector<std::vector<bool>>(2));
  EXPECT_EQ(ItemById("w1a").GetLockedTier(), 1);
}

// The getter is a plain function pointer, so the lambdas in the table may capture nothing. It is
// called after Load(), when the items and packs it reads exist.
struct SavedValue {
  const char* key;
  int saved;
  int (*loaded)();  // what the game works with after the load
  int expected;
};

// A saved number outside its range would overflow the sums built on it and be saved again
// wrapped round: it is brought into range with one line naming its key.
TEST_F(DataTest, SavedNumbersOutsideTheirRangeAreBroughtIntoIt) {
  // In-range values are mixed in: level 4 for hat2 and 12 for updatedPackItem5 must come through
  // unchanged. The review counter stops at 9, so the next game over is the tenth.
  const SavedValue values[] = {
      {"itemLevelweaponsw1a", INT_MAX, [] { return ItemById("w1a").level; }, 6},  // maxLevel 6
      {"itemLevelhatshat1", -5, [] { return ItemById("hat1").level; }, 1},
      {"itemLevelcapescape1", 3, [] { return ItemById("cape1").level; }, 1},  // capes have no levels
      {"itemLevelhatshat2", 4, [] { return ItemById("hat2").level; }, 4},
      {"packAmount0", INT_MAX, [] { return SM::GetPack(0)->amount; }, SM::kMaxHeld},
      {"packAmount1", -7, [] { return SM::GetPack(1)->amount; }, 0},
      {"updatedPackItem9", INT_MIN, [] { return SM::GetPackItem(9)->amount; }, 0},
      {"updatedPackItem5", 12, [] { return SM::GetPackItem(5)->amount; }, 12},
      {"reviewShowCount", INT_MAX, [] { return SM::reviewShowCount; }, 9},
  };
  for (const SavedValue& v : values) {
    // The review counter is kept in the plain preferences and the rest in the protected ones;
    // written to the wrong store, a value would not be seen by the load.
    if (std::string(v.key) == "reviewShowCount") prefs::PlayerPrefs::SetInt(v.key, v.saved);
    else prefs::ProtectedPrefs::SetInt(v.key, v.saved);
  }
  Load();
  for (const SavedValue& v : values) {
    EXPECT_EQ(v.loaded(), v.expected) << v.key;
    // A value that was already in range must not be logged, so a line is expected just where the
    // loaded number differs from the saved one.
    EXPECT_EQ(LogCount("saved \"" + std::string(v.key) + "\""), v.saved == v.expected ? 0 : 1) << v.key;
  }
  // The level came down to 6, which is five upgrades: 30 + 2 x 5 = 40.
  EXPECT_EQ(ItemById("w1a").GetStat(0), 30 + 2 * 5);
  EXPECT_EQ(ItemById("w1a").GetStat(2), 10 + 3 * 5);
  EXPECT_TRUE(SM::CheckReviewRewardWin()) << "the tenth game over shows the prompt";
}

TEST_F(DataTest, PackAndStoneCountsStayWithinTheirBoundsWhenTheyChange) {
  Load();
  SM::Pack& pack = *SM::GetPack(0);
  // The first gain is cut to the limit and the second starts at the limit. Both are logged, hence
  // the two lines expected below.
  pack.Gain(INT_MAX);
  pack.Gain(1);
  EXPECT_EQ(pack.amount, SM::kMaxHeld);
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt("packAmount0", 0), SM::kMaxHeld);
  SM::PackItem& stone = *SM::GetPackItem(9);
  stone.Gain(3);
  // 3 - 5 would leave -2; the count stops at 0, and that is also what gets saved.
  stone.Use(5);
  EXPECT_EQ(stone.amount, 0);
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt("updatedPackItem9", -1), 0);
  EXPECT_EQ(LogCount("\"packAmount0\""), 2);
  EXPECT_EQ(LogCount("\"updatedPackItem9\""), 1);
}
