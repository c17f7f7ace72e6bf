// Wave strings, their spawns and the difficulty's growth.
#include <array>
#include <cstdio>

#include "FightFixture.h"
#include "platform/engine/Random.h"

namespace {
// Well formed, 20 slots a side around the separator, but without enemies: spawning it changes only
// the difficulty.
constexpr const char* kEmptyWave = "00000000000000000000 | 00000000000000000000";

// Six decimals make single-precision drift visible, such as 2.599999 where exact sums would give
// 2.6.
std::string Six(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
  return buf;
}

// Meant for one half of a wave string; the separator's characters would count as occupied slots.
int Count(const std::string& part) {
  int n = 0;
  for (char c : part) n += c != '0';
  return n;
}
}  // namespace

TEST_F(FightTest, WaveSpeedGrowsInSinglePrecisionUpToTheCap) {
  Build();
  std::vector<std::string> seen;
  for (int i = 0; i < 17; ++i) {
    M().SpawnNewWave(kEmptyWave);
    seen.push_back(Six(M().speed));
  }
  // The steps are 0.5 up to 2, then 0.1 up to 3.099999, then 0.4. The last would reach 4.299999
  // and is cut to 4.
  EXPECT_EQ(seen, (std::vector<std::string>{"1.000000", "1.500000", "2.000000", "2.100000", "2.200000", "2.300000",
                                            "2.400000", "2.500000", "2.599999", "2.699999", "2.799999", "2.899999",
                                            "2.999999", "3.099999", "3.499999", "3.899999", "4.000000"}));
  EXPECT_EQ(M().numberOfWaves, 17);
}

TEST_F(FightTest, SetDifficultyTable) {
  Build();
  struct Case {
    int level;
    float speed, variety;
  };
  // Variety is 1 + 0.1 per level, so level 6 gives 1.6. One manager serves all rows, so each call
  // must replace what the last one set. A negative level gets the values of level 0.
  for (const Case& c : {Case{0, 0, 1}, Case{-3, 0, 1}, Case{1, 0.5f, 1.1f}, Case{6, 2, 1.6f}, Case{7, 2.05f, 1.7f},
                        Case{76, 4, 8.6f}}) {
    SCOPED_TRACE(c.level);
    M().SetDifficulty(c.level);
    EXPECT_NEAR(M().speed, c.speed, 1e-5);
    EXPECT_NEAR(M().variety, c.variety, 1e-4);
    // The level is stored as given, even -3.
    EXPECT_EQ(M().numberOfWaves, c.level);
  }
}

TEST_F(FightTest, TutorialWaveSpawnsTwoEnemiesAtTheirSlots) {
  Build();
  M().SpawnNewWave(NpcManager::kTutorialWave);
  ASSERT_EQ(M().npcs[0].size(), 1u);
  ASSERT_EQ(M().npcs[1].size(), 1u);
  const float right = X(*M().npcs[1][0]), left = X(*M().npcs[0][0]);
  // Either side allows 0.7 of spread, and the left enemy starts farther out than the right one.
  EXPECT_GE(right, 12);
  EXPECT_LE(right, 12.7f);
  EXPECT_GE(left, -14);
  EXPECT_LE(left, -13.3f);
  EXPECT_TRUE(M().npcs[1][0]->anim->flip());  // faces left, toward the fighter
}

TEST_F(FightTest, BadWaveStringsSpawnOnlyTheirValidSlots) {
  Build();
  M().SpawnNewWave("0000000000000000000 | 10000000000000000000");  // 42 characters
  EXPECT_EQ(M().GetNpcCount(), 0);
  // A string of the wrong length still counts as a wave, but speed and variety don't grow.
  EXPECT_EQ(M().numberOfWaves, 1);
  EXPECT_EQ(M().speed, 0);
  EXPECT_EQ(M().variety, 1);
  engine::Debug::ClearLog();
  M().SpawnNewWave("000000000000000000X1 | 1a300000000000000009");
  EXPECT_EQ(M().GetNpcCount(), 3);  // left slot 1, right slots 0 and 2
  // The list holds only spawned enemies, so the '3' in right slot 2 is at index 1, behind the '1'
  // of slot 0. The bad characters are X, a and 9.
  EXPECT_EQ(M().npcs[1][1]->KindName(), std::string("blinker"));
  EXPECT_TRUE(engine::Debug::Contains("3 slot(s) hold a character other than '0' to '3'"));
}

TEST_F(FightTest, CreateWaveStringOccupancyOverManySeededDraws) {
  Build();
  struct Case {
    float variety;
    int leftMin, leftMax, rightMin, rightMax;
  };
  // The upper ends (+1) need r at exactly its maximum and do not show in a few thousand draws.
  for (const Case& c : {Case{0.5f, 4, 5, 4, 5}, Case{3.5f, 7, 9, 7, 9}, Case{5, 7, 9, 9, 12}, Case{12, 7, 9, 16, 20}}) {
    SCOPED_TRACE(c.variety);
    M().variety = c.variety;
    // A fixed seed repeats the same draws on every run, so the ranges below can't fail by chance.
    engine::Random::InitState(42);
    std::array<int, 21> left{}, right{};
    for (int i = 0; i < 3000; ++i) {
      const std::string w = M().CreateWaveString();
      ASSERT_EQ(w.size(), 43u);
      ASSERT_EQ(w.substr(20, 3), " | ");
      // These four slots are filled on each side in every wave. The left half is mirrored: slot 0
      // is next to the separator in both halves, at index 19 and index 23.
      for (int slot : {0, 5, 10, 15}) {
        ASSERT_NE(w[static_cast<size_t>(19 - slot)], '0');
        ASSERT_NE(w[static_cast<size_t>(23 + slot)], '0');
      }
      ++left[static_cast<size_t>(Count(w.substr(0, 20)))];
      ++right[static_cast<size_t>(Count(w.substr(23)))];
    }
    for (int n = 0; n <= 20; ++n) {
      const bool leftOk = n >= c.leftMin && n <= c.leftMax, rightOk = n >= c.rightMin && n <= c.rightMax;
      // Works both ways: each count inside the range must have turned up, and none outside it.
      EXPECT_EQ(left[static_cast<size_t>(n)] > 0, leftOk) << "left count " << n;
      EXPECT_EQ(right[static_cast<size_t>(n)] > 0, rightOk) << "right count " << n;
    }
  }
}

TEST_F(FightTest, CreateWaveStringKindShares) {
  Build();
  struct Case {
    float variety;
    double special;  // share of brutes and blinkers among occupied slots
    double brutes;   // share of brutes among those: the even draws below t
  };
  // At variety 1 the share 0.07 stands for the draws 0 to 6, of which 0, 2, 4 and 6 are even: 4
  // brutes in 7. An even number of draws splits in half.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0.07, 4.0 / 7}, Case{2, 0.12, 0.5}, Case{10, 0.70, 0.5}}) {
    SCOPED_TRACE(c.variety);
    M().variety = c.variety;
    engine::Random::InitState(5);
    int occupied = 0, brutes = 0, blinkers = 0;
    for (int i = 0; i < 3000; ++i) {
      for (char ch : M().CreateWaveString()) {
        occupied += ch >= '1' && ch <= '3';
        brutes += ch == '2';
        blinkers += ch == '3';
      }
    }
    const double share = static_cast<double>(brutes + blinkers) / occupied;
    EXPECT_NEAR(share, c.special, 0.01);
    // Variety 0 yields neither kind, and the division would be 0 / 0.
    if (c.special > 0) {
      EXPECT_NEAR(static_cast<double>(brutes) / (brutes + blinkers), c.brutes, 0.04);
    }
  }
}

TEST_F(FightTest, ActiveManagerSpawnsTheNextWaveWhenBothSidesAreClear) {
  Build();
  M().isSurvival = true;
  M().Continue();
  Frame();
  const int first = M().GetNpcCount();
  // Four slots a side are always filled, which makes at least 8.
  EXPECT_GE(first, 8);
  EXPECT_EQ(M().numberOfWaves, 1);
  M().StructLightning(nullptr);
  EXPECT_EQ(M().GetNpcCount(), 0);
  Frame();
  Frame();
  EXPECT_GE(M().GetNpcCount(), 8);
  EXPECT_EQ(M().numberOfWaves, 2);
  // A wave runs at the speed from before its own growth step: 0 for the first, 1 for this one,
  // plus 2.5.
  EXPECT_FLOAT_EQ(M().npcs[1][0]->speed, 1 + 2.5f);
  Frame();
  EXPECT_EQ(listener->souls.size(), static_cast<size_t>(first));
  // Survival score per kill: soul x ((variety - 1) x 0.5 + 1) + mastery; variety was 1.1 at the kill.
  EXPECT_FLOAT_EQ(listener->scores[0], static_cast<float>(listener->souls[0]) * 1.05f);
}
