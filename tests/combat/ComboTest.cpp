// Strike names, the shared combo counter and the struck-animation variants.
#include "FightFixture.h"
#include "platform/engine/Engine.h"

// The accessor dereferences scene.combo, so a test must call Build() before it uses C().
class ComboTest : public FightTest {
 protected:
  ComboManager& C() { return *scene.combo; }
};

// GetHitString hands out one strike per call and advances the shared position. The fifth call
// wraps to strike 0, so the next name due is strike 1, unless the pause since the last strike has
// grown too long.
TEST_F(ComboTest, StrikesCycleAndRestartAfterAPause) {
  Build();
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) names.push_back(C().GetHitString());
  EXPECT_EQ(names, (std::vector<std::string>{"SwordAttack0_0", "SwordAttack0_1", "SwordAttack0_2", "SwordAttack0_3",
                                             "SwordAttack0_0"}));
  for (int i = 0; i < 99; ++i) engine::Engine::Step(0.1f);  // 9.9 s: the combo goes on
  EXPECT_EQ(C().GetHitString(), "SwordAttack0_1");
  // The pause limit lies between 9.9 and 10.5 seconds. Both loops stay clear of 10 by several
  // steps, so the rounding of a hundred additions of 0.1 cannot tip the result.
  for (int i = 0; i < 105; ++i) engine::Engine::Step(0.1f);  // 10.5 s
  EXPECT_EQ(C().GetHitString(), "SwordAttack0_0");
  EXPECT_EQ(C().GetIdleString(), "SwordIdle0");
}

// An argument to GetHitString replaces the weapon's name but draws from the same counter: two
// dagger strikes take positions 0 and 1, the fist takes 2, and the next dagger strike is 3.
TEST_F(ComboTest, PlainEnemyStrikeTakesAComboPosition) {
  // A dagger's third strike is sideways: the player's upward reaction comes from the enemy's strike.
  Equip("dagger1");
  Build();
  C().GetHitString();
  C().GetHitString();
  EXPECT_EQ(C().GetHitString("Fist"), "FistAttack0_2");
  const std::string reaction = C().GetGotHitString(true, 0);
  EXPECT_TRUE(reaction == "GotHitUp0" || reaction == "GotHitUp1") << reaction;
  EXPECT_EQ(C().GetHitString(), "DaggerAttack0_3");
}

// Per weapon kind, each strike's name, its camera kick, the struck enemy's reaction, and the
// player's reaction when a plain enemy's strike took that position.
TEST_F(ComboTest, StrikeNamesAndReactionsByWeaponKind) {
  // Reaction kinds are 0 sideways, 1 up and 2 down. Subcategories outside 0 to 4, and here 5 and
  // -1, have an empty name and sideways reactions throughout.
  struct Case {
    int subCategory;
    std::string type;
    std::array<int, 4> kinds;
  };
  const Case cases[] = {
      {0, "Fist", {0, 0, 1, 2}}, {1, "Dagger", {1, 2, 0, 2}}, {2, "Sword", {2, 1, 1, 0}}, {3, "Axe", {2, 1, 0, 1}},
      {4, "Polearm", {0, 0, 2, 1}}, {5, "", {0, 0, 0, 0}},     {-1, "", {0, 0, 0, 0}},
  };
  const std::array<int, 4> byPlainEnemy{0, 0, 1, 2};
  // Strips the six letters of "GotHit" and the last character, the variant digit: "GotHitSide1"
  // has 11 characters, so 4 are kept, "Side". This holds only while variants have one digit.
  const auto kindOf = [](const std::string& gotHit) {
    EXPECT_EQ(gotHit.rfind("GotHit", 0), 0u) << gotHit;
    return gotHit.substr(6, gotHit.size() - 7);
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subCategory);
    C().BuildCombo(c.subCategory);
    for (size_t n = 0; n < 4; ++n) {
      SCOPED_TRACE(n);
      // The draw must come first, because the movement type and both reactions below are those of
      // the strike just handed out.
      EXPECT_EQ(C().GetHitString(), c.type + "Attack0_" + std::to_string(n));
      EXPECT_EQ(C().GetMovementType(), c.kinds[n]);
      EXPECT_EQ(kindOf(C().GetGotHitString(false, 0)), ComboManager::GetGotHitTypeString(c.kinds[n]));
      EXPECT_EQ(kindOf(C().GetGotHitString(true, 0)), ComboManager::GetGotHitTypeString(byPlainEnemy[n]));
    }
  }
  EXPECT_EQ(ComboManager::GetGotHitTypeString(3), "");
}

// A refused combo must leave the list untouched, so it still holds the one built from the weapon.
// The two good ones bring it to three, the range checked in the loop.
TEST_F(ComboTest, ExtraCombosNeverRepeatAndBadOnesAreRefused) {
  Build();
  C().AddNewCombo({});
  C().AddNewCombo({HitAnimationInfo("Spin", 3)});
  EXPECT_EQ(C().combos.size(), 1u);
  EXPECT_TRUE(engine::Debug::Contains("combo refused: it has no strikes"));
  EXPECT_TRUE(engine::Debug::Contains("strike \"Spin\" has reaction kind 3"));
  C().AddNewCombo({HitAnimationInfo("Kick", 1)});
  C().AddNewCombo({HitAnimationInfo("Sweep", 2)});
  std::array<int, 3> seen{};
  for (int i = 0; i < 60; ++i) {
    const int before = C().currentComboIndex;
    C().StartNewCombo();
    ASSERT_NE(C().currentComboIndex, before);
    ASSERT_GE(C().currentComboIndex, 0);
    ASSERT_LT(C().currentComboIndex, 3);
    ++seen[static_cast<size_t>(C().currentComboIndex)];
    EXPECT_EQ(C().currentHitIndex, 1);
  }
  // Sixty draws over three combos average 20 each. The floor of 10 leaves room for chance while
  // still catching a combo that is hardly ever picked.
  for (int count : seen) EXPECT_GT(count, 10);
}

TEST_F(ComboTest, ReactionVariantsNeverRepeat) {
  Build();
  // Blinker attacks give downward reactions; with two variants they alternate, starting at 1.
  std::vector<std::string> down;
  for (int i = 0; i < 5; ++i) down.push_back(C().GetGotHitString(true, 1));
  EXPECT_EQ(down[0], "GotHitDown1");
  for (size_t i = 1; i < down.size(); ++i) EXPECT_NE(down[i], down[i - 1]);
  // With the last variant set to 0 for every kind, the rule against repeats leaves only 1 and 2
  // for a sideways reaction.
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
  // The counts are checked when the component starts, so they have to be set before this first
  // step. Values below 2 are raised to 2, since a single variant could not avoid repeating itself.
  engine::Engine::Step(kDt);
  EXPECT_TRUE(engine::Debug::Contains("gotHitTypeCounts[1] = 1 refused"));
  EXPECT_TRUE(engine::Debug::Contains("gotHitTypeCounts[2] = 0 refused"));
  EXPECT_EQ(combo.gotHitTypeCounts, (std::array<int, 3>{3, 2, 2}));
  // Set later, past the start-up check: still no draw from an empty list.
  combo.gotHitTypeCounts[2] = 1;
  EXPECT_EQ(combo.GetGotHitString(true, 1), "GotHitDown0");
  EXPECT_TRUE(engine::Debug::Contains("needs at least 2 variants"));
}
