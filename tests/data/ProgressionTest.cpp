// The mastery step after a survival run and the reward-pack roll.
#include "DataFixture.h"
#include "platform/engine/Random.h"
#include "platform/prefs/ProtectedPrefs.h"

// Steps mastery from a chosen value and a last wave, then checks each reward roll against the
// number the same seed gives. Both tests set the static state of SetupManager directly and call
// one method on it. At mastery 2, wave 3 lowers it to 1, waves 4 and 5 keep it, and wave 6 raises
// it to 3.
TEST_F(DataTest, MasteryFollowsHowFarTheRunGot) {
  Load();
  struct Case {
    int mastery, lastLevel, next;
  } cases[] = {{2, 3, 1}, {2, 6, 3}, {2, 4, 2}, {2, 5, 2}, {0, 1, 0}, {0, 2, 1}, {5, 9, 5}, {5, 12, 6}, {5, 8, 4},
               {0, 0, 0},   // never below 0
               {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mastery) + " at wave " + std::to_string(c.lastLevel));
    // An earlier case may have stored the key; with it left in place, HasKey would say nothing
    // about this call.
    prefs::ProtectedPrefs::DeleteKey("mastery");
    SetupManager::mastery = c.mastery;
    SetupManager::UpdateMastery(c.lastLevel);
    EXPECT_EQ(SetupManager::mastery, c.next);
    // Saved when it changes, and only then.
    EXPECT_EQ(prefs::ProtectedPrefs::HasKey("mastery"), c.next != c.mastery);
    if (c.next != c.mastery) {
      EXPECT_EQ(prefs::ProtectedPrefs::GetInt("mastery", -1), c.next);
    }
  }
  Restart();
  EXPECT_EQ(SetupManager::mastery, 0) << "the last change was saved";
}

TEST_F(DataTest, TheRewardRollWinsUpToTheBraceletsLuckPlusFive) {
  Load();
  // br0 has luck 0 (a 6 % chance); br1 at level 2 has luck 4.
  for (const auto& [bracelet, level, threshold] : {std::tuple{"br0", 1, 5}, std::tuple{"br1", 2, 9}}) {
    SetupManager::Item& item = ItemById(bracelet);
    item.level = level;
    item.Equip();
    int wins = 0, atThreshold = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
      engine::Random::InitState(seed);
      const int roll = engine::Random::Range(0, 100);
      // Seeding again hands DidWinReward the number just read into roll, provided its first draw
      // uses the same range. With luck 0, rolls 0 to 5 win.
      engine::Random::InitState(seed);
      const bool won = SetupManager::DidWinReward();
      EXPECT_EQ(won, roll <= threshold) << bracelet << " roll " << roll;
      wins += won;
      atThreshold += roll == threshold;
    }
    EXPECT_GT(atThreshold, 0) << "the boundary roll was drawn";
    EXPECT_GT(wins, 0);
  }
}
