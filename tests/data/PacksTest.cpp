// Packs and stones: counting, opening, and what a pack yields under a seeded random source.
#include <set>

#include "DataFixture.h"
#include "game/data/EconomyManager.h"
#include "game/data/PackContents.h"
#include "platform/engine/Random.h"
#include "platform/prefs/ProtectedPrefs.h"

using prefs::ProtectedPrefs;
using SM = SetupManager;

namespace {

// Positions that received stones, and how many each got.
std::vector<int> Filled(const PackContents& got, int from, int to) {
  std::vector<int> out;
  for (int p = from; p < to; ++p) {
    if (got.stones[p] > 0) out.push_back(p);
  }
  return out;
}

SM::Pack NoItemPack() {
  SM::Pack pack = *SM::GetPack(0);
  pack.itemDropChance = -1;  // every fraction drawn lies above it
  return pack;
}

}  // namespace

TEST_F(DataTest, PacksAndStonesCountAndSave) {
  Load();
  SM::Pack& pack = *SM::GetPack(2);
  EXPECT_FALSE(pack.Open());
  EXPECT_FALSE(ProtectedPrefs::HasKey("packAmount2"));
  pack.Gain(2);
  EXPECT_TRUE(pack.Open());
  EXPECT_EQ(pack.amount, 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("packAmount2", 0), 1);
  SM::PackItem& tierStone = *SM::GetPackItem(9);
  tierStone.Gain(5);
  tierStone.Use(2);
  EXPECT_EQ(ProtectedPrefs::GetInt("updatedPackItem9", 0), 3);
  Restart();
  EXPECT_EQ(SM::GetPack(2)->amount, 1);
  EXPECT_EQ(SM::GetPackItem(9)->amount, 3);
}

TEST_F(DataTest, BuffStonesAreDistinctWithExactCounts) {
  Load();
  for (int amount : {0, 1, 2, 3}) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      engine::Random::InitState(seed);
      SM::Pack pack = NoItemPack();
      pack.buffStoneAmount = amount;
      pack.buffStoneStackAmount = 4;
      const PackContents got = PackContents::Grant(pack);
      const auto filled = Filled(got, 0, 3);
      ASSERT_EQ(static_cast<int>(filled.size()), amount) << "seed " << seed;
      for (int p : filled) EXPECT_EQ(got.stones[p], 4);
    }
  }
}

TEST_F(DataTest, OtherStonesComeFromPositionsThreeUp) {
  Load();
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    SM::Pack pack = NoItemPack();
    pack.upgradeStoneAmount = 4;
    pack.upgradeStoneStackAmount = 6;
    const PackContents got = PackContents::Grant(pack);
    const auto filled = Filled(got, 3, 10);
    ASSERT_EQ(filled.size(), 4u);
    for (int p : filled) {
      EXPECT_EQ(got.stones[p], 6);
      seen.insert(p);
    }
  }
  // The progress stone (4) and the tier stone (9) are among what packs give.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(DataTest, OpeningGrantsAndSavesTheStonesAndJades) {
  Load();
  engine::Random::InitState(3);
  const PackContents got = PackContents::Grant(NoItemPack());
  int total = 0;
  for (int p = 0; p < 10; ++p) {
    EXPECT_EQ(SM::GetPackItem(p)->amount, got.stones[p]);
    EXPECT_EQ(ProtectedPrefs::GetInt("updatedPackItem" + std::to_string(p), 0), got.stones[p]);
    total += got.stones[p];
  }
  EXPECT_EQ(total, 2 * 1 + 3 * 2);
  EXPECT_EQ(EconomyManager::GetInstance().jades, got.jades);
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), got.jades);
}

TEST_F(DataTest, JadeRanges) {
  Load();
  SM::Pack pack = NoItemPack();
  pack.lowMinJade = 5;
  pack.highMaxJade = 30;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    engine::Random::InitState(seed);
    pack.highJadeChance = 0;
    const int low = PackContents::Grant(pack).jades;
    EXPECT_GE(low, 1);
    EXPECT_LT(low, 5);
    pack.highJadeChance = 1;  // every fraction but exactly 1
    const int high = PackContents::Grant(pack).jades;
    EXPECT_GE(high, 5);
    EXPECT_LT(high, 30);
  }
  pack.highJadeChance = 0;
  pack.lowMinJade = 1;  // empty low range: the draw gives 1
  EXPECT_EQ(PackContents::Grant(pack).jades, 1);
  pack.highJadeChance = 1;
  pack.lowMinJade = 8;
  pack.highMaxJade = 8;  // empty high range: the draw gives lowMinJade
  EXPECT_EQ(PackContents::Grant(pack).jades, 8);
}

TEST_F(DataTest, ItemCandidatesFollowCapeLengthAndSpecialSkins) {
  nlohmann::json skin = config["itemCategories"][4]["items"][1];
  skin["id"] = "skinT2";
  skin["tier"] = 2;
  config["itemCategories"][4]["items"].push_back(skin);
  nlohmann::json pose = config["itemCategories"][5]["items"][1];
  pose["id"] = "poseT3";
  pose["tier"] = 3;
  config["itemCategories"][5]["items"].push_back(pose);
  Load();
  SM::Pack pack = *SM::GetPack(1);
  pack.itemDropChance = 1;
  pack.capeLength = 1;
  pack.specialSkin = false;
  std::set<std::string> dropped;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    engine::Random::InitState(seed);
    const PackContents got = PackContents::Grant(pack);
    if (got.item) dropped.insert(got.item->id);
  }
  EXPECT_FALSE(dropped.count("cape5"));   // longer than the pack's capes
  EXPECT_FALSE(dropped.count("skinS"));   // special skin
  for (const char* later : {"cape11", "skinT2", "poseT3"}) {
    EXPECT_FALSE(dropped.count(later)) << later << " is of a later tier";
    EXPECT_EQ(ItemById(later).purchaseState, 0) << later;
  }
  EXPECT_TRUE(dropped.count("pose2"));
  EXPECT_TRUE(dropped.count("skin1"));
  EXPECT_EQ(ItemById("cape5").purchaseState, 0);
  EXPECT_EQ(ItemById("skinS").purchaseState, 0);
  // Every eligible item is owned now: further packs drop nothing.
  const PackContents none = PackContents::Grant(pack);
  EXPECT_EQ(none.item, nullptr);
}

TEST_F(DataTest, ADroppedItemIsBoughtAndSaved) {
  config["itemCategories"][3]["items"] = {config["itemCategories"][3]["items"][0]};
  config["itemCategories"][4]["items"] = {config["itemCategories"][4]["items"][0],
                                          config["itemCategories"][4]["items"][2]};
  config["itemCategories"][5]["items"] = {config["itemCategories"][5]["items"][0]};
  Load();
  SM::Pack pack = *SM::GetPack(3);
  pack.itemDropChance = 1;
  pack.specialSkin = true;
  const PackContents got = PackContents::Grant(pack);
  ASSERT_NE(got.item, nullptr);
  EXPECT_EQ(got.item->id, "skinS");
  EXPECT_EQ(ProtectedPrefs::GetInt("itemPurchaseStateskinsskinS", 0), 1);
}

TEST_F(DataTest, NoItemDropWhenTheChanceIsMissed) {
  Load();
  SM::Pack pack = *SM::GetPack(1);
  pack.itemDropChance = 0;  // drops only on a fraction of exactly 0
  int drops = 0;
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::InitState(seed);
    drops += PackContents::Grant(pack).item != nullptr;
  }
  EXPECT_EQ(drops, 0);
}

// Known packs for fixed seeds: a change to what a pack draws, or to the order of its draws (buff
// stone removals, other stone removals, jade chance, jades, item chance, item from the candidates
// in category order capes, skins, victory poses), changes them.
TEST_F(DataTest, PacksForFixedSeeds) {
  Load();
  SM::Pack pack = *SM::GetPack(1);  // 2 buff stones of 1, 3 other stones of 2, jades 5 / 30
  pack.highJadeChance = 0.5f;
  pack.itemDropChance = 0.5f;
  struct Known {
    uint64_t seed;
    std::vector<int> stones;
    int jades;
    const char* item;
  };
  const Known known[] = {
      {1, {1, 1, 0, 2, 0, 2, 0, 0, 0, 2}, 6, "pose1"},  {2, {0, 1, 1, 2, 0, 2, 0, 0, 0, 2}, 21, "cape9"},
      {3, {1, 1, 0, 2, 0, 0, 0, 0, 2, 2}, 10, ""},      {4, {0, 1, 1, 0, 2, 0, 2, 2, 0, 0}, 2, ""},
      {7, {1, 1, 0, 2, 0, 2, 2, 0, 0, 0}, 1, "cape6"},  {10, {1, 1, 0, 0, 0, 0, 2, 0, 2, 2}, 25, "skin1"},
      {17, {1, 0, 1, 2, 2, 0, 2, 0, 0, 0}, 4, ""},
  };
  for (const Known& k : known) {
    engine::Random::InitState(k.seed);
    const PackContents got = PackContents::Grant(pack);
    EXPECT_EQ(got.stones, k.stones) << "seed " << k.seed;
    EXPECT_EQ(got.jades, k.jades) << "seed " << k.seed;
    EXPECT_EQ(got.item ? got.item->id : "", k.item) << "seed " << k.seed;
    if (got.item) got.item->purchaseState = 0;  // the next seed draws from the same candidates
  }
}
