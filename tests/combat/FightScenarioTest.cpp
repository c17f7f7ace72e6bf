// The fighter against scripted enemies, as a player would see it.
#include <cmath>

#include "FightFixture.h"
#include "platform/engine/Time.h"

using States = CharacterController::States;
using NS = Npc::States;

namespace {
// Keeps the order of the shown animations and drops names without "Attack", such as idles and hit
// reactions, so a test can compare the strike sequence alone.
std::vector<std::string> Strikes(const std::vector<std::string>& shown) {
  std::vector<std::string> out;
  for (const auto& s : shown)
    if (s.find("Attack") != std::string::npos) out.push_back(s);
  return out;
}
}  // namespace

// Each tap is worth one kill. With a reach of 1, enemies at 2, 4, 6 and 8 leave the fighter at 1,
// 3, 5 and 7.
TEST_F(FightTest, KillChainPlaysTheFourStrikesWithTheirCameraKicks) {
  Build();
  ASSERT_FLOAT_EQ(P().baseRange, 3.7f);
  ASSERT_FLOAT_EQ(P().baseReach, 1.0f);
  for (float x : {2.f, 4.f, 6.f, 8.f}) Place('1', 1, x);
  for (int i = 0; i < 4; ++i) {
    TapRight();
    // Waiting for Idle as well as the soul keeps the next tap from landing while the last strike
    // is still playing. The count must match exactly, so a tap that killed two enemies would fail
    // here.
    ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == static_cast<size_t>(i + 1) && P().state == States::Idle; }));
    // Each strike stops at reach distance in front of its enemy; the fighter never steps back.
    EXPECT_FLOAT_EQ(PlayerX(), 1.f + 2.f * static_cast<float>(i));
  }
  EXPECT_EQ(Strikes(shown), (std::vector<std::string>{"SwordAttack0_0", "SwordAttack0_1", "SwordAttack0_2", "SwordAttack0_3"}));
  ASSERT_EQ(kicks.size(), 4u);
  // Sword reactions: down, up, up, sideways.
  EXPECT_EQ(kicks[0], engine::Vec3(0, -1, 0));
  EXPECT_EQ(kicks[1], engine::Vec3(0, 1, 0));
  EXPECT_EQ(kicks[2], engine::Vec3(0, 1, 0));
  EXPECT_TRUE(kicks[3] == engine::Vec3(1, 0, 0) || kicks[3] == engine::Vec3(2, 0, 0));
  EXPECT_EQ(listener->souls, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(M().GetNpcCount(), 0);
  // The kick eases back to rest.
  Frames(240);
  EXPECT_LT(scene.cameraTarget->transform().localPosition().Length(), 0.01f);
}

// No enemy is placed, so the first tap is bound to miss, and the dash covers baseRange without
// adding the reach.
TEST_F(FightTest, MissDashesFullRangeRecoversAndDiscardsTaps) {
  Build();
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Running; }));
  TapRight();  // queued during the dash, lost with the miss
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Recovering; }));
  EXPECT_FLOAT_EQ(PlayerX(), P().baseRange);
  EXPECT_TRUE(P().moveQueue.empty());
  // Comparing the whole list also proves that the miss started a single shake.
  EXPECT_EQ(scene.shake->started(), std::vector<int>{render::CameraShake::kMiss});
  const float recoverStart = engine::Time::time();
  TapLeft();  // ignored while recovering
  Frames(3);
  EXPECT_TRUE(P().moveQueue.empty());
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Idle; }));
  // The state is sampled once a frame, so both ends of the measured span can be late by a frame.
  // That is why two frames of tolerance are allowed.
  EXPECT_NEAR(engine::Time::time() - recoverStart, 1.2f, 2 * kDt);  // hat0: recovery 1.2 s
  // Half a second of idling shows that neither the tap queued in the dash nor the one made while
  // recovering comes out late as a move.
  Frames(30);
  EXPECT_FLOAT_EQ(PlayerX(), P().baseRange);
}

// Pins the limit of a strike at range plus reach, 3.7 + 1 = 4.7 with this sword. The limit itself
// counts as a hit, the next float above it is a miss, and a marked enemy is struck even there.
TEST_F(FightTest, ReachEdgeIsStruckAndJustBeyondIsMissedUnlessMarked) {
  struct Case {
    const char* name;
    bool beyond, marked, struck;
  };
  for (const Case& c : {Case{"exact", false, false, true}, Case{"beyond", true, false, false},
                        Case{"beyond marked", true, true, true}}) {
    SCOPED_TRACE(c.name);
    // The framework runs SetUp and TearDown once per test, so the loop calls them in this order to
    // give each case a fresh fixture and still leave one standing for the final TearDown.
    TearDown();
    SetUp();
    SetupManager::isRangeMarkersOn = false;  // marked only when the case says so
    Build();
    const float edge = P().baseRange + P().baseReach;
    Npc& n = Place('1', 1, c.beyond ? std::nextafter(edge, 100.f) : edge);
    n.marked = c.marked;
    Frame();
    TapRight();
    Frames(12);  // the tap's delivery and the whole dash
    EXPECT_EQ(listener->souls.size(), c.struck ? 1u : 0u);
    // Twelve frames are enough for a strike to return to Idle but far short of the 1.2 s recovery,
    // so the state tells a hit from a miss without waiting longer.
    EXPECT_EQ(P().state, c.struck ? States::Idle : States::Recovering);
  }
}

// After the first kill at 2 the fighter stands at 1 with the enemy at 4 well within range. A tap
// that chained on would kill it too and move the fighter to 3.
TEST_F(FightTest, OutsideTheTutorialATapIsOneMoveWhateverTheEnemies) {
  Build();
  M().isSurvival = true;  // every tutorial played
  for (float x : {2.f, 4.f, 6.f}) Place('1', 1, x);
  TapRight();
  Frames(30);
  EXPECT_EQ(listener->souls.size(), 1u);
  EXPECT_FLOAT_EQ(PlayerX(), 1);
  EXPECT_EQ(P().state, States::Idle);
}

// Stopping at reach distance from 0.7 would mean standing at -0.3, a step backwards. An enemy this
// close gets a fixed step of 0.1 forward instead.
TEST_F(FightTest, EnemyInsideReachIsStruckAfterAShortStep) {
  Build();
  Place('1', 1, 0.7f);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == 1; }, 1));
  EXPECT_NEAR(PlayerX(), 0.1f, 1e-6);
}

TEST_F(FightTest, BruteBlocksAndCountersHalfASecondLater) {
  Build();
  // A worn hat may block the blow, so it is taken off wherever a test needs the enemy's strike to
  // kill.
  P().hatOn = false;
  Npc& brute = Place('2', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Triggered; }, 1));
  EXPECT_EQ(Anim(brute), "BruteBlock");
  const float blockedAt = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 2));
  // The block and the death are both noticed at frame ends, hence a tolerance counted in frames.
  EXPECT_NEAR(engine::Time::time() - blockedAt, 0.5f, 1.5f * kDt);
  EXPECT_EQ(Anim(brute), "BruteHit");
  // The listener is checked a frame after the state turns Dead, to give the report of the death
  // time to arrive.
  Frame();
  EXPECT_EQ(listener->playerKilled, 1);
  EXPECT_TRUE(listener->souls.empty());
  EXPECT_EQ(scene.shake->started().back(), render::CameraShake::kHeavy);
}

TEST_F(FightTest, SecondStrikeKillsATriggeredBruteBeforeItCounters) {
  Build();
  P().hatOn = false;
  Npc& brute = Place('2', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Triggered; }, 1));
  TapRight();
  // The limit of 0.45 s is below the brute's 0.5 s delay, so the kill has to beat the counter.
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Dead; }, 0.45f));
  EXPECT_EQ(Anim(brute, 1), "BruteGotHit");
  // A further second runs past the moment the counter was due. A fighter still Idle proves that
  // the pending blow died with the brute.
  Frames(60);
  EXPECT_EQ(P().state, States::Idle);
  // The blocked first strike earns nothing, and the kill pays its two souls once.
  EXPECT_EQ(listener->souls, std::vector<int>{2});
}

TEST_F(FightTest, BlinkerTeleportsBehindAndStrikesFromThere) {
  Build();
  P().hatOn = false;
  Npc& blinker = Place('3', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return blinker.state == NS::Triggered; }, 1));
  // The blinker lands 1 / 1.5, about 0.67, behind the fighter. With the fighter at 1 that puts it
  // near 0.33, even though it came from the right.
  EXPECT_NEAR(X(blinker), PlayerX() - 1 / 1.5f, 1e-5);
  EXPECT_FALSE(blinker.anim->flip());  // faces right, toward the fighter
  EXPECT_EQ(Anim(blinker), "Blink");
  EXPECT_EQ(M().GetFrontNpc(1), &blinker);  // still in the list of the side it came from
  const float blinkedAt = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 2));
  EXPECT_NEAR(engine::Time::time() - blinkedAt, 0.5f, 1.5f * kDt);
  EXPECT_EQ(Anim(blinker), "BlinkHit");
  EXPECT_EQ(P().side, -1);
}

// The tap has to point at where the blinker stands, to the left, although the manager still lists
// it on the right. The limit again ends before its own strike at 0.5 s.
TEST_F(FightTest, TappingTowardWhereTheBlinkerStandsKillsIt) {
  Build();
  Npc& blinker = Place('3', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return blinker.state == NS::Triggered; }, 1));
  TapLeft();
  ASSERT_TRUE(RunUntil([&] { return blinker.state == NS::Dead; }, 0.45f));
  EXPECT_EQ(P().side, -1);
  EXPECT_EQ(listener->souls, std::vector<int>{2});
}

TEST_F(FightTest, TappingAwayFromATriggeredBruteIsPunished) {
  Build();
  P().hatOn = false;
  Npc& brute = Place('2', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Triggered; }, 1));
  TapLeft();
  // Death within 0.3 s shows that the wrong tap itself brings the blow forward, as the brute's own
  // counter would take 0.5 s.
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 0.3f));
  EXPECT_EQ(P().side, 1);  // turned back to face the brute's blow
}

TEST_F(FightTest, EnemyReachingTheIdleFighterStrikesAndTheFieldFreezes) {
  Build();
  P().hatOn = false;
  Npc& thug = Place('1', -1, -3, true);
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 3));
  EXPECT_EQ(thug.state, NS::Hitting);
  EXPECT_EQ(Anim(thug), "FistAttack0_0");
  EXPECT_EQ(P().side, -1);
  const float x = X(thug);
  // Placed after the death and told to advance, this enemy shows that the freeze also holds
  // newcomers, not just those on the field when the fighter fell.
  Npc& late = Place('1', 1, 5, true);
  Frames(30);
  EXPECT_FLOAT_EQ(X(late), 5);  // frozen after the fighter's death
  EXPECT_FLOAT_EQ(X(thug), x);
  EXPECT_EQ(listener->playerKilled, 1);
}

TEST_F(FightTest, DerivedValuesFollowTheEquippedItems) {
  struct Case {
    std::vector<int> weapon, hat;
    float range, lightning, slow, recovery, block;
  };
  // The expected values follow straight lines in the base stats. Range is 1.5 + 0.05 × the
  // weapon's first stat, so 30 gives 3. The cooldowns are 100 - 1.5 × its third and fourth, so 10
  // and 20 give 85 and 70. Recovery is 1.2 - 0.05 × the hat's second stat, so 10 gives 0.7, and
  // the block chance equals the hat's first.
  for (const Case& c : {Case{{10, 0, 0, 0}, {0, 10}, 2, 100, 100, 0.7f, 0},
                        Case{{30, 5, 10, 20}, {25, 0}, 3, 85, 70, 1.2f, 25},
                        Case{{0, 0, 40, 0}, {5, 20}, 1.5f, 40, 100, 0.2f, 5}}) {
    SetupManager::Item& weapon = ItemById("sword1");
    SetupManager::Item& hat = ItemById("hat2");
    weapon.baseStats = c.weapon;
    weapon.level = 1;
    hat.baseStats = c.hat;
    hat.level = 1;
    // The stats are written and the hat equipped before Build, because the checks read what the
    // fighter derived from them.
    Equip("hat2");
    Build();
    SCOPED_TRACE(c.range);
    EXPECT_FLOAT_EQ(P().baseRange, c.range);
    EXPECT_FLOAT_EQ(P().baseReach, weapon.reach);
    EXPECT_FLOAT_EQ(P().lightningCooldown, c.lightning);
    EXPECT_FLOAT_EQ(P().slowTimeCooldown, c.slow);
    EXPECT_FLOAT_EQ(P().baseRecovery, c.recovery);
    EXPECT_FLOAT_EQ(P().hatBlockChance, c.block);
    // The old scene is destroyed and given a frame to go before the next case builds another.
    engine::Destroy(scene.root);
    Frame();
  }
}

TEST_F(FightTest, TappingTowardATriggeredBlinkersHomeSideIsPunished) {
  Build();
  P().hatOn = false;
  Npc& blinker = Place('3', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return blinker.state == NS::Triggered; }, 1));
  const float x = PlayerX();
  TapRight();  // toward the side it came from; it stands behind the fighter now
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 0.2f));  // well before its own 0.5 s
  EXPECT_EQ(Anim(blinker), "BlinkHit");
  // The punished tap gives no dash and no short step: the fighter is struck on the spot.
  EXPECT_FLOAT_EQ(PlayerX(), x);
  EXPECT_EQ(P().side, -1);
  EXPECT_TRUE(listener->souls.empty());
}

// Calling Block or Blink directly skips the first strike, so the fighter still stands at 0 and its
// final position is the step itself. An ordinary strike at an enemy at 3 would have carried it to
// 2.
TEST_F(FightTest, StepTowardATriggeredEnemyIsAlwaysATenth) {
  struct Case {
    const char* name;
    char kind;
    bool tapRight;
    float step;
  };
  // The brute stands three units off, beyond the short step a near enemy gets; the blinker
  // stands behind the fighter.
  for (const Case& c : {Case{"brute far ahead", '2', true, 0.1f}, Case{"blinker behind", '3', false, -0.1f}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build();
    Npc& enemy = Place(c.kind, 1, 3);
    if (c.kind == '2') {
      enemy.Block();
    } else {
      enemy.Blink();
    }
    ASSERT_EQ(enemy.state, NS::Triggered);
    c.tapRight ? TapRight() : TapLeft();
    ASSERT_TRUE(RunUntil([&] { return enemy.state == NS::Dead; }, 0.3f));
    EXPECT_NEAR(PlayerX(), c.step, 1e-6);
    Frame();
    EXPECT_EQ(listener->souls, std::vector<int>{2});
  }
}

// The runner comes from the left while the fighter dashes right, so it is never the target and its
// movement shows whether the field is held.
TEST_F(FightTest, OnlyAStrikingDashHoldsTheField) {
  for (bool striking : {true, false}) {
    SCOPED_TRACE(striking ? "striking dash" : "missed dash");
    TearDown();
    SetUp();
    Build();
    if (striking) Place('1', 1, 3);
    Npc& runner = Place('1', -1, -4, true);
    TapRight();
    ASSERT_TRUE(RunUntil([&] { return P().state == States::Running; }, 1));
    std::vector<float> xs;
    std::vector<bool> frozen;  // the runner's animation, from the dash's second frame on
    while (P().state == States::Running) {
      xs.push_back(X(runner));
      Frame();
      // The flag is skipped once the dash has ended, because the field may be moving again in that
      // frame.
      if (P().state == States::Running) frozen.push_back(runner.anim->freeze);
    }
    // With one sample the first and last positions would be the same and the list of flags empty,
    // so the checks below would prove nothing. Two samples guarantee one flag.
    ASSERT_GE(xs.size(), 2u);
    if (striking) {
      EXPECT_EQ(xs.back(), xs.front());
      EXPECT_EQ(frozen, std::vector<bool>(frozen.size(), true));
    } else {
      EXPECT_GT(xs.back(), xs.front());
      EXPECT_EQ(frozen, std::vector<bool>(frozen.size(), false));
    }
  }
}

TEST_F(FightTest, EnemyStrikesDuringAMissedDash) {
  Build();
  P().hatOn = false;
  TapRight();  // nothing on the right: a miss
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Running; }, 1));
  // The enemy appears after the dash has begun. Had it stood there at the tap, the dash would have
  // been a strike.
  Place('1', 1, PlayerX() + 0.5f);  // it has come in just ahead of the dashing fighter
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 0.1f));
  EXPECT_LT(PlayerX(), P().baseRange);  // cut down before the dash's end
  EXPECT_TRUE(scene.shake->started() == std::vector<int>{render::CameraShake::kHeavy});  // no miss
}

TEST_F(FightTest, StopCancelsATriggeredEnemysStrikeAndContinueDoesNotRestartIt) {
  Build();
  P().hatOn = false;
  Npc& brute = Place('2', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Triggered; }, 1));
  M().StopAllNpcs();
  Frames(60);  // past its strike at 0.5 s
  EXPECT_EQ(brute.state, NS::Triggered);
  // Continuing leaves the brute Triggered but without a scheduled blow, so a second full second
  // passes without harm to the fighter.
  M().ContinueAllNpcs();
  Frames(60);
  EXPECT_EQ(brute.state, NS::Triggered);
  EXPECT_EQ(P().state, States::Idle);
  EXPECT_EQ(listener->playerKilled, 0);
  TapRight();  // still triggered: one more strike kills it
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Dead; }, 0.3f));
}

TEST_F(FightTest, CorpseSinksIntoTheBackdropThenFadesAfterItsDecayTimeAndIsRemoved) {
  SetupManager::SetBackground(2);
  Build();
  // The Refs turn false when their objects are destroyed, which is how the test sees the shadow
  // and then the corpse disappear. Plain references would dangle at that point.
  const engine::Ref<Npc> thug = &Place('1', 1, 2);
  const engine::Ref<engine::GameObject> shadow = thug->shadow;
  ASSERT_TRUE(shadow);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return thug->state == NS::Dead; }, 1));
  const float died = engine::Time::time();
  // The shadow is removed when the decay time ends, so its loss marks the start of the fade while
  // the body is still there.
  ASSERT_TRUE(RunUntil([&] { return !shadow; }, 3));
  EXPECT_NEAR(engine::Time::time() - died, 1.5f, 2 * kDt);
  ASSERT_TRUE(thug);
  // Sunk toward the backdrop's colour and half see-through, not yet fading out.
  const engine::Color backdrop = SetupManager::kBackdropColors[2];
  EXPECT_NEAR(thug->col.a, backdrop.a, 0.04f);  // one frame of fading already
  EXPECT_NEAR(thug->col.r, backdrop.r, 0.02f);
  EXPECT_NEAR(thug->col.g, backdrop.g, 0.02f);
  EXPECT_NEAR(thug->col.b, backdrop.b, 0.02f);
  // With a backdrop alpha of 0.5, for example, the fade would take ln 1.5, about 0.41 s, and the
  // corpse would go about 1.91 s after the death.
  ASSERT_TRUE(RunUntil([&] { return !thug; }, 3));
  // The tint's alpha runs from the backdrop's toward -1 at the frame rate: ln(1 + alpha) seconds
  // to reach 0.
  EXPECT_NEAR(engine::Time::time() - died, 1.5f + std::log(1 + backdrop.a), 0.1f);
}

// The duel case repeats the variety of 3 and mastery of 5 but scores the brute's plain 2, so both
// bonuses belong to survival. Neither changes the souls.
TEST_F(FightTest, KillScoreCountsVarietyAndMasteryInSurvivalOnly) {
  struct Case {
    const char* name;
    bool survival;
    float variety;
    int mastery;
    char kind;
    float score;
    int soul;
  };
  const Case cases[] = {
      {"plain", true, 1, 0, '1', 1, 1},        {"brute", true, 1, 0, '2', 2, 2},
      {"variety and mastery", true, 3, 5, '1', 7, 1}, {"mastery alone", true, 1, 4, '3', 6, 2},
      {"duel", false, 3, 5, '2', 2, 2},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M().isSurvival = c.survival;
    M().variety = c.variety;
    SetupManager::mastery = c.mastery;
    // Die is called directly to leave out the strike. All cases share one scene, so only the
    // newest score and soul are read.
    Place(c.kind, 1, 5).Die();
    Frame();
    ASSERT_FALSE(listener->scores.empty());
    EXPECT_FLOAT_EQ(listener->scores.back(), c.score);
    EXPECT_EQ(listener->souls.back(), c.soul);
  }
}

// Each frame is drawn after the fighters moved: their shadows lie under them in every frame of a
// dash and of a blink, not where they stood the frame before.
TEST_F(FightTest, ShadowsStayUnderTheFightersInEveryFrameOfADashAndABlink) {
  Build();
  P().hatOn = false;
  Npc& blinker = Place('3', 1, 2);
  auto shadowX = [](const engine::Ref<engine::GameObject>& shadow) { return shadow->transform().position().x; };
  TapRight();
  int dashFrames = 0;
  while (blinker.state != NS::Triggered && dashFrames < 60) {
    Frame();
    dashFrames += P().state == States::Running;
    ASSERT_NEAR(shadowX(P().shadow), PlayerX(), 1e-4) << "frame " << dashFrames << " of the dash";
  }
  // A shadow that lags by a frame shows only while the fighter moves, so the dash must span more
  // than one frame.
  EXPECT_GT(dashFrames, 1);
  ASSERT_EQ(blinker.state, NS::Triggered);
  // No frame runs between the loop's end and this check, so a shadow that caught up a frame later
  // would fail.
  EXPECT_NEAR(shadowX(blinker.shadow), X(blinker), 1e-4) << "in the frame of the blink";
}
