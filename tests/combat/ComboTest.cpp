// Strike names, the shared combo counter and the struck-animation variants.
#include "FightFixture.h"
#include "platform/engine/Engine.h"

class ComboTest : public FightTest {
 protected:
  ComboManager& C() { return *scene.combo; }
};

TEST_F(ComboTest, StrikesCycleAndRestartAfterAPause) {
  Build();
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) names.push_back(C().GetHitString());
  EXPECT_EQ(names, (std::vector<std::string>{"SwordAttack0_0", "SwordAttack0_1", "SwordAttack0_2", "SwordAttack0_3",
                                             "SwordAttack0_0"}));
  C().GetHitString();
  for (int i = 0; i < 105; ++i) engine::Engine::Step(0.1f);  // 10.5 s
  EXPECT_EQ(C().GetHitString(), "SwordAttack0_0");
  EXPECT_EQ(C().GetIdleString(), "SwordIdle0");
}

TEST_F(ComboTest, PlainEnemyStrikeTakesAComboPosition) {
  Equip("fist1");
  Build();
  C().GetHitString();
  C().GetHitString();
  EXPECT_EQ(C().GetHitString("Fist"), "FistAttack0_2");
  const std::string reaction = C().GetGotHitString(true, 0);
  EXPECT_TRUE(reaction == "GotHitUp0" || reaction == "GotHitUp1") << reaction;
  EXPECT_EQ(C().GetHitString(), "FistAttack0_3");
}

TEST_F(ComboTest, ReactionVariantsNeverRepeat) {
  Build();
  // Blinker attacks give downward reactions; with two variants they alternate, starting at 1.
  std::vector<std::string> down;
  for (int i = 0; i < 5; ++i) down.push_back(C().GetGotHitString(true, 1));
  EXPECT_EQ(down[0], "GotHitDown1");
  for (size_t i = 1; i < down.size(); ++i) EXPECT_NE(down[i], down[i - 1]);
  const std::string side = [&] {
    C().lastGotHitIndex = {0, 0, 0};
    return C().GetGotHitString(true, 2);
  }();
  EXPECT_TRUE(side == "GotHitSide1" || side == "GotHitSide2") << side;
}

TEST_F(ComboTest, UnknownWeaponKindUsesBareNamesAndSidewaysReactions) {
  Build();
  C().BuildCombo(9);
  EXPECT_EQ(C().GetHitString(), "Attack0_0");
  EXPECT_EQ(C().GetMovementType(), 0);
  EXPECT_EQ(ComboManager::GetTypeString(9) + "Idle0", "Idle0");
}

TEST_F(ComboTest, VariantCountBelowTwoIsRefused) {
  auto& obj = engine::GameObject::Create("Combo");
  auto& combo = obj.AddComponent<ComboManager>();
  combo.gotHitTypeCounts = {3, 1, 0};
  engine::Engine::Step(kDt);
  EXPECT_TRUE(engine::Debug::Contains("gotHitTypeCounts[1] = 1 refused"));
  EXPECT_TRUE(engine::Debug::Contains("gotHitTypeCounts[2] = 0 refused"));
  EXPECT_EQ(combo.gotHitTypeCounts, (std::array<int, 3>{3, 2, 2}));
  // Set later, past the start-up check: still no draw from an empty list.
  combo.gotHitTypeCounts[2] = 1;
  EXPECT_EQ(combo.GetGotHitString(true, 1), "GotHitDown0");
  EXPECT_TRUE(engine::Debug::Contains("needs at least 2 variants"));
}
