// The shipped configuration obeys the rules the game code relies on: fixed positions,
// ids other rules name, counts the achievement rules address, and stats that keep
// their formulas meaningful at every level.

#include "ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using content::Config;
using nlohmann::json;

namespace {

// Checks the parsed configuration against the positions, ids, ranges and counts that other code
// addresses by number or by name. Category reads an item category by its place in the list, and
// ForEachLevel combines it with Stat to hand a test the value of one stat at each reachable level.
// The tests share nothing but the parsed configuration, which they only read, so they can run in
// any order. Fields are read with at(), which throws when a key or position is absent, so a gap in
// the data ends the running test as a failure.
const json& Category(int position) { return Config().at("itemCategories").at(position); }

// Order and duplicates are kept, because callers compare the result with an exact sequence or look
// for repeats in it.
std::vector<std::string> Ids(const json& list) {
    std::vector<std::string> ids;
    for (const auto& entry : list) ids.push_back(entry.at("id").get<std::string>());
    return ids;
}

// Growth is linear and starts at level 1, where the upgrade counts zero times. A base of 10 with
// an upgrade of 2 gives 10 at level 1 and 10 + 2 * 5 = 20 at level 6. The same n indexes both
// arrays.
int Stat(const json& item, int n, int level) {
    return item.at("baseStats").at(n).get<int>() +
           item.at("statUpgradeAmounts").at(n).get<int>() * (level - 1);
}

// Every item with its stat at every level it can reach.
template <typename Check>
void ForEachLevel(int category, int stat, Check check) {
    const json& cat = Category(category);
    // The lower bound of 1 on the level count means the base values are checked even for a
    // category whose maxLevel is 0. The item id and level are passed along for the failure
    // messages.
    for (const auto& item : cat.at("items"))
        for (int level = 1; level <= std::max(1, cat.at("maxLevel").get<int>()); ++level)
            check(item.at("id").get<std::string>(), level, Stat(item, stat, level));
}

// "#RRGGBB" or "#RRGGBBAA".
bool IsHexColour(const std::string& text) {
    // The size test comes first, so text[0] and begin() + 1 are valid when the text is empty. The
    // lambda takes unsigned char because isxdigit is undefined for negative values.
    return (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

TEST(ConfigContent, CategoriesSitInTheirPositionsWithTheirStats) {
    // Stops the test here when the list is absent, instead of letting at() throw below.
    ASSERT_TRUE(Config().contains("itemCategories"));
    // The vectors must match in order as well as content, since the rest of the tests address
    // categories by the numbers 0 to 5.
    EXPECT_EQ(Ids(Config().at("itemCategories")),
              (std::vector<std::string>{"weapons", "hats", "bracelets", "capes", "skins", "victoryPoses"}));
    // Indexed by category. Four weapon stats make 0 to 3 valid stat numbers for category 0, while
    // capes, skins and victory poses have none.
    const std::vector<size_t> statCounts{4, 2, 1, 0, 0, 0};
    const std::vector<int> maxLevels{6, 6, 6, 1, 1, 1};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Category(c).at("stats").size(), statCounts[c]) << "category " << c;
        EXPECT_EQ(Category(c).at("maxLevel"), maxLevels[c]) << "category " << c;
    }
    // The stat popup plays its animation for these ids.
    EXPECT_EQ(Category(0).at("stats").at(2), "shock");
    EXPECT_EQ(Category(0).at("stats").at(3), "slowTime");
    EXPECT_EQ(Category(1).at("stats").at(0), "block");
}

TEST(ConfigContent, EveryItemIsWellFormed) {
    // One set spans all categories, so a hat and a cape may not share an id either.
    std::set<std::string> seen;
    for (const auto& cat : Config().at("itemCategories")) {
        const size_t stats = cat.at("stats").size();
        const int tiers = cat.at("numberOfTiers"), subs = cat.at("numberOfSubCategories");
        for (const auto& item : cat.at("items")) {
            const std::string id = item.at("id");
            SCOPED_TRACE(id);
            EXPECT_TRUE(seen.insert(id).second) << "duplicate item id";
            EXPECT_FALSE(id.empty());
            EXPECT_EQ(id.find(';'), std::string::npos) << "ids travel in ';'-separated lists";
            const int tier = item.at("tier"), sub = item.at("subCategory");
            // Tiers count from 1 and sub-categories from 0. A tier must fit both the overall cap
            // of 7 and the category's own count: with numberOfTiers 4, tier 4 passes and tier 5
            // fails.
            EXPECT_TRUE(tier >= 1 && tier <= 7 && tier <= tiers) << "tier " << tier;
            EXPECT_TRUE(sub >= 0 && sub < subs) << "sub-category " << sub;
            // Stat indexes both arrays by stat number, so an array shorter than the stats list
            // would make the level checks throw.
            EXPECT_EQ(item.at("baseStats").size(), stats);
            EXPECT_EQ(item.at("statUpgradeAmounts").size(), stats);
        }
    }
}

TEST(ConfigContent, WeaponTierListsHoldTheFiveKindsInSubCategoryOrder) {
    const json& items = Category(0).at("items");
    EXPECT_EQ(Category(0).at("numberOfTiers"), 4);
    EXPECT_EQ(Category(0).at("numberOfSubCategories"), 5);
    // Four tiers of five kinds. The assertion also guards the access to the first item below.
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.at(0).at("id"), "fist1");
    // The position of a kind here is its sub-category number.
    const std::vector<std::string> kinds{"fist", "dagger", "sword", "axe", "polearm"};
    for (int tier = 1; tier <= 4; ++tier) {
        std::vector<std::string> ids;
        std::vector<int> subs;
        for (const auto& item : items)
            if (item.at("tier") == tier) {
                // Items are collected in file order, so tier 2 must read fist2, dagger2, sword2,
                // axe2, polearm2. Tiers may be interleaved in the list as long as the order within
                // a tier holds.
                ids.push_back(item.at("id"));
                subs.push_back(item.at("subCategory"));
            }
        std::vector<std::string> want;
        for (const auto& k : kinds) want.push_back(k + std::to_string(tier));
        EXPECT_EQ(ids, want) << "tier " << tier;
        EXPECT_EQ(subs, (std::vector<int>{0, 1, 2, 3, 4})) << "tier " << tier;
    }
}

TEST(ConfigContent, FirstItemsAreTheStartingOnesAndSlotsFitTheDresser) {
    EXPECT_EQ(Category(1).at("items").at(0).at("id"), "hat0");
    EXPECT_EQ(Category(2).at("items").at(0).at("id"), "bracelet0");
    // Later checks on capes start at index 1 because this entry has no colours.
    EXPECT_TRUE(Category(3).at("items").at(0).at("colors").empty()) << "the first cape is the empty cape";
    EXPECT_FALSE(Category(4).at("items").at(0).at("isSpecial"));
    // Indexed by category: the first wield slot expected of weapons, hats and bracelets.
    const std::vector<std::string> slot{"weapon", "head", "bracelet"};
    for (int c = 0; c < 3; ++c)
        for (const auto& item : Category(c).at("items")) {
            const json& slots = item.at("wieldSlots");
            const bool empty = item.at("id") == "hat0" || item.at("id") == "bracelet0";
            if (empty) {
                EXPECT_TRUE(slots.empty()) << item.at("id");
            } else {
                // An assertion rather than an expectation, since the next line reads the first
                // slot.
                ASSERT_FALSE(slots.empty()) << item.at("id");
                EXPECT_EQ(slots.at(0), slot[c]) << item.at("id");
            }
        }
}

TEST(ConfigContent, EquipmentKeysNeverCollide) {
    // One key per equipped weapon, hat and bracelet (first wield slot, else the category
    // id), then "cape" and "skin"; the same keys name the duel player properties.
    std::vector<std::set<std::string>> keys(3);
    // An item without slots, such as hat0, contributes its category id, so the set for hats can
    // hold both "hats" and "head".
    for (int c = 0; c < 3; ++c)
        for (const auto& item : Category(c).at("items"))
            keys[c].insert(item.at("wieldSlots").empty() ? Category(c).at("id").get<std::string>()
                                                         : item.at("wieldSlots").at(0).get<std::string>());
    // Names an equipment key must not take, because a shared name would make two values land under
    // one key.
    const std::set<std::string> reserved{"cape", "skin", "victoryPose", "mu", "sigma", "rating",
                                         "mastery", "multiplier", "weaponLevel", "isTeam1",
                                         "isReady", "isDead", "cloak"};
    for (int a = 0; a < 3; ++a)
        for (const auto& key : keys[a]) {
            EXPECT_EQ(reserved.count(key), 0u) << key;
            // Starting at a + 1 compares each pair of categories once: 0 with 1, 0 with 2, and 1
            // with 2.
            for (int b = a + 1; b < 3; ++b) EXPECT_EQ(keys[b].count(key), 0u) << key;
        }
}

TEST(ConfigContent, CosmeticsOfferEnoughVariety) {
    const json& capes = Category(3).at("items");
    std::set<int> lengths;
    int coloured = 0;
    // Starts at 1 to leave out the empty cape, which would fail the colour count.
    for (size_t i = 1; i < capes.size(); ++i) {
        const json& cape = capes.at(i);
        SCOPED_TRACE(cape.at("id").get<std::string>());
        const json& colours = cape.at("colors");
        EXPECT_TRUE(colours.size() == 1 || colours.size() == 2);
        for (const auto& c : colours) EXPECT_TRUE(IsHexColour(c.get<std::string>())) << c;
        const int length = cape.at("length");
        EXPECT_TRUE(length >= 1 && length <= 3);
        lengths.insert(length);
        coloured += colours.empty() ? 0 : 1;
    }
    EXPECT_GE(coloured, 12);
    // Set equality demands at least one cape of each length from 1 to 3.
    EXPECT_EQ(lengths, (std::set<int>{1, 2, 3}));

    int special = 0;
    // The bool adds 0 or 1, so the sum is the number of special skins. The two bounds below
    // require both special and ordinary skins to exist.
    for (const auto& skin : Category(4).at("items")) special += skin.at("isSpecial").get<bool>();
    EXPECT_GT(special, 0);
    EXPECT_LT(special, static_cast<int>(Category(4).at("items").size()));

    const std::vector<std::string> poses = Ids(Category(5).at("items"));
    // Ids count from 0, so VictoryPose5 needs six entries; the loop below ties each number to its
    // position.
    EXPECT_GE(poses.size(), 6u) << "the duel results name VictoryPose5";
    for (size_t i = 0; i < poses.size(); ++i) EXPECT_EQ(poses[i], "VictoryPose" + std::to_string(i));
}

TEST(ConfigContent, StatsStayMeaningfulAtEveryLevel) {
    // The bound holds for v of -10 or more: v = 10 gives 2.0 and v = -10 gives exactly 1.0.
    ForEachLevel(0, 0, [](const std::string& id, int level, int v) {
        EXPECT_GE((v - 10) / 20.0f + 2, 1.0f) << id << " L" << level << " dash too short";
    });
    ForEachLevel(0, 1, [](const std::string& id, int level, int v) {
        EXPECT_GE(v, 1) << id << " L" << level << " earns no souls";
    });
    // Both cooldown stats share one formula, which limits v to 60: 100 - 1.5 * 60 = 10, while 61
    // gives 8.5 and fails.
    for (int stat : {2, 3})
        ForEachLevel(0, stat, [](const std::string& id, int level, int v) {
            EXPECT_GE(v, 0) << id << " L" << level;
            EXPECT_GE(100 - 1.5f * v, 10.0f) << id << " L" << level << " cooldown too short";
        });
    ForEachLevel(1, 0, [](const std::string& id, int level, int v) {
        EXPECT_TRUE(v >= 0 && v <= 100) << id << " L" << level << " block " << v;
    });
    // A higher stat shortens the recovery, so the limit is an upper one: 23 leaves about 0.05, and
    // 24 reaches zero and fails.
    ForEachLevel(1, 1, [](const std::string& id, int level, int v) {
        EXPECT_GT((v - 10) / -20.0f + 0.7f, 0.0f) << id << " L" << level << " recovery " << v;
    });
    // With the added 5 the total must stay below 100, so 94 is the highest value accepted.
    ForEachLevel(2, 0, [](const std::string& id, int level, int v) {
        EXPECT_TRUE(v >= 0 && v + 5 < 100) << id << " L" << level << " luck " << v;
    });
    for (const auto& weapon : Category(0).at("items")) {
        EXPECT_GT(weapon.at("reach").get<float>(), 0.0f) << weapon.at("id");
        EXPECT_LE(weapon.at("tier").get<int>(), 4) << "weapon prices exist for tiers 1 to 4";
    }
}

TEST(ConfigContent, EveryItemToBuyHasExactlyOnePrice) {
    // Starts at category 1, as weapons are priced by tier, and the inner loop skips the first item
    // of each category.
    for (int c = 1; c < 6; ++c) {
        const json& items = Category(c).at("items");
        for (size_t i = 1; i < items.size(); ++i) {
            const int souls = items.at(i).at("coinPrice"), jades = items.at(i).at("jadePrice");
            // Comparing the two bools with != acts as an exclusive or: 500 and 0 passes, while 500
            // and 50 or 0 and 0 fails. The sign checks are needed too, since -5 and 100 would
            // satisfy the first part.
            EXPECT_TRUE((souls > 0) != (jades > 0) && souls >= 0 && jades >= 0)
                << items.at(i).at("id") << ": " << souls << " souls, " << jades << " jades";
        }
    }
}

TEST(ConfigContent, PacksAndStonesSitInTheirPositions) {
    const json& stones = Config().at("packItems");
    ASSERT_EQ(stones.size(), 10u);
    std::set<std::string> ids;
    for (const auto& s : stones) {
        const std::string id = s.at("id");
        // An empty id fails before the insert is tried, so one expectation covers both emptiness
        // and duplicates.
        EXPECT_TRUE(!id.empty() && ids.insert(id).second) << "stone " << id;
    }

    const json& packs = Config().at("packs");
    ASSERT_EQ(packs.size(), 4u);
    EXPECT_EQ(packs.at(3).at("price"), 0) << "pack 3 is never sold";
    for (int p = 0; p < 4; ++p) {
        const json& pack = packs.at(p);
        SCOPED_TRACE("pack " + std::to_string(p));
        if (p < 3) {
            EXPECT_GT(pack.at("price").get<int>(), 0);
        }
        for (const char* chance : {"highJadeChance", "itemDropChance"})
            EXPECT_TRUE(pack.at(chance) >= 0.0 && pack.at(chance) <= 1.0) << chance;
        EXPECT_TRUE(pack.at("buffStoneAmount") >= 0 && pack.at("buffStoneAmount") <= 3);
        EXPECT_TRUE(pack.at("upgradeStoneAmount") >= 0 && pack.at("upgradeStoneAmount") <= 7);
    }
    // The packs screen prints fixed descriptions of packs 0 to 2; the contents must match them.
    struct Printed { int buff, buffStack, upgrade, upgradeStack; double drop; };
    // One row per pack, in the field order of Printed. Pack 1 must have 2 buff stones in stacks of
    // 3, 4 upgrade stones in stacks of 5, and a drop chance of 0.25.
    const std::vector<Printed> printed{{2, 1, 3, 1, 0.0}, {2, 3, 4, 5, 0.25}, {3, 10, 6, 20, 1.0}};
    for (int p = 0; p < 3; ++p) {
        const json& pack = packs.at(p);
        SCOPED_TRACE("pack " + std::to_string(p));
        EXPECT_EQ(pack.at("buffStoneAmount"), printed[p].buff);
        EXPECT_EQ(pack.at("buffStoneStackAmount"), printed[p].buffStack);
        EXPECT_EQ(pack.at("upgradeStoneAmount"), printed[p].upgrade);
        EXPECT_EQ(pack.at("upgradeStoneStackAmount"), printed[p].upgradeStack);
        EXPECT_DOUBLE_EQ(pack.at("itemDropChance").get<double>(), printed[p].drop);
    }
}

TEST(ConfigContent, AchievementCategoriesHoldEveryEntryTheRulesAddress) {
    const json& cats = Config().at("achievementCategories");
    ASSERT_EQ(cats.size(), 7u);
    // Minimum sizes by category position. They are lower bounds, so entries can be added, but
    // shrinking a list below its number leaves a rule addressing an absent entry.
    const std::vector<size_t> needed{1, 1, 13, 6, 6, 5, 10};
    std::set<std::string> catIds;
    for (int c = 0; c < 7; ++c) {
        const json& list = cats.at(c).at("achievements");
        SCOPED_TRACE("achievement category " + std::to_string(c));
        EXPECT_TRUE(catIds.insert(cats.at(c).at("id").get<std::string>()).second);
        EXPECT_GE(list.size(), needed[c]);
        const std::vector<std::string> ids = Ids(list);
        // Building a set drops repeats, so a smaller size reveals a duplicate. Ids need to be
        // unique only within their category.
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "duplicate id";
    }
    // The score and soul searches walk down from the last entry: thresholds must rise.
    for (int c : {0, 1}) {
        // Starting from 0 forces the first amount to be positive, and the strict comparison
        // rejects equal neighbours: 100, 200, 200 fails at the third entry.
        int previous = 0;
        for (const auto& a : cats.at(c).at("achievements")) {
            EXPECT_GT(a.at("amount").get<int>(), previous) << "category " << c << " " << a.at("id");
            previous = a.at("amount");
        }
    }
}
