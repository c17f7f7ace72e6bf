// Lightning, slow motion and the hat block, driven by taps and the animations' events.
#include "FightFixture.h"
#include "game/core/AudioManager.h"
#include "game/core/FadeManager.h"
#include "platform/engine/Time.h"

using States = CharacterController::States;
using NS = Npc::States;
using engine::Time;

class SpecialMovesTest : public FightTest {
 protected:
  // The stats are changed after the base SetUp and before a test calls Build, which derives the
  // fighter's values from them. The third number enables lightning and the fourth slow motion; 10
  // in each gives a cooldown of 85 s.
  void SetUp() override {
    FightTest::SetUp();
    ItemById("sword1").baseStats = {44, 1, 10, 10};  // both moves
  }
  // The two fields hold the time from which a move may fire, so 0 makes it ready at once and 1e6
  // elsewhere puts it out of reach. Call it after Build, since it writes to the built fighter.
  void Ready() {
    P().lightningProcTime = 0;
    P().slowTimeProcTime = 0;
  }
  bool InputOn() { return scene.input->gameObject().activeSelf(); }
  // The skin tells whether the weapon is drawn: "default" while a special move hides it, "sword1"
  // when it is back in hand.
  std::string Skin() { return P().anim->skeleton()->skin()->name; }
};

// With both moves ready a tap fires lightning first, and slow motion has to wait for a later tap.
TEST_F(SpecialMovesTest, LightningThenSlowMotionFireFromTapsAndEndWithTheirEvents) {
  Build();
  EXPECT_FLOAT_EQ(P().lightningCooldown, 85);
  Ready();
  Npc& right = Place('1', 1, 6, true);
  Npc& left = Place('2', -1, -6, true);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return Anim() == "LightningGod"; }, 0.2f));
  const float start = Time::time();
  EXPECT_TRUE(P().moveQueue.empty());  // the tap went into the move
  EXPECT_FALSE(InputOn());
  // Both enemies were placed advancing, so Idle here means that the move has stopped the field.
  EXPECT_EQ(right.state, NS::Idle);
  EXPECT_EQ(left.state, NS::Idle);
  EXPECT_EQ(FadeManager::GetInstance().state, FadeManager::States::FadingIn);
  ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == 2; }, 1));
  EXPECT_NEAR(Time::time() - start, 0.6f, 2 * kDt);  // the strike waits for the animation's event
  EXPECT_EQ(Anim(right), "LightningStruct");
  EXPECT_EQ(Anim(left), "LightningStruct");
  EXPECT_EQ(scene.shake->started().back(), render::CameraShake::kHeavy);
  // The left enemy is a brute, which blocks an ordinary first strike. Lightning kills it outright.
  EXPECT_EQ(M().GetNpcCount(), 0);
  ASSERT_TRUE(RunUntil([&] { return InputOn(); }, 1));
  EXPECT_NEAR(Time::time() - start, 1.4f, 2 * kDt);
  Frame();
  EXPECT_EQ(Anim(), "SwordIdle0");
  EXPECT_FALSE(P().blockState);

  TapLeft();  // lightning is cooling down: this one fires slow motion
  ASSERT_TRUE(RunUntil([&] { return Anim() == "StopTime"; }, 0.2f));
  EXPECT_TRUE(P().timeSlowed);
  // The time scale drops some time after the animation begins, so the length of the slow motion is
  // measured from this point and not from the tap.
  ASSERT_TRUE(RunUntil([&] { return Time::timeScale() == CharacterController::kSlowTimeScale; }, 1));
  const float slowFrom = Time::time();
  EXPECT_FLOAT_EQ(P().slowTimeProccedTime, slowFrom);
  EXPECT_TRUE(P().slowTimeEffect->activeSelf()) << "the clock ring shows the spell";
  ASSERT_TRUE(RunUntil([&] { return Time::timeScale() == 1; }, 12));
  EXPECT_NEAR(Time::time() - slowFrom, 7, 2 * kDt);
  EXPECT_FALSE(P().timeSlowed);
  EXPECT_FALSE(P().slowTimeEffect->activeSelf()) << "and goes with it";
  // Zero doubles as the sign that no slow motion is running, so it must be cleared at the end.
  EXPECT_EQ(P().slowTimeProccedTime, 0);
  EXPECT_EQ(FadeManager::GetInstance().state, FadeManager::States::FadingOut);
}

TEST_F(SpecialMovesTest, TapWhileRecoveringStillFiresAReadyMove) {
  Build();
  TapRight();  // a miss
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Recovering; }, 1));
  // Lightning is made ready after the miss; any earlier and the first tap would have fired it
  // instead of dashing. An ordinary tap at this point would be ignored.
  P().lightningProcTime = 0;
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return Anim() == "LightningGod"; }, 0.2f));
}

// A stat of 0 still yields a cooldown of 100, so the cooldown alone does not say whether the
// weapon has the move. Ready rules out waiting as the reason that nothing fires.
TEST_F(SpecialMovesTest, WeaponWithoutLightningNeverFiresIt) {
  ItemById("sword1").baseStats = {44, 1, 0, 0};
  Build();
  EXPECT_FLOAT_EQ(P().lightningCooldown, 100);
  Ready();
  TapRight();
  Frames(3);
  EXPECT_NE(Anim(), "LightningGod");
  EXPECT_NE(Anim(), "StopTime");
  EXPECT_FALSE(P().blockState);
}

TEST_F(SpecialMovesTest, HatBlockStrikesTheAttackerWithLightning) {
  // A block chance of 100 takes luck out of the test.
  ItemById("hat1").baseStats = {100, 10};
  Equip("hat1");
  Build();
  auto* hatSlot = P().anim->skeleton()->FindSlot("Hat");
  ASSERT_NE(hatSlot->attachment, nullptr);  // worn from the start
  Npc& thug = Place('1', 1, 3, true);
  ASSERT_TRUE(RunUntil([&] { return Anim() == "Block"; }, 3));
  // The block uses up the hat, so it protects against one blow.
  EXPECT_FALSE(P().hatOn);
  EXPECT_EQ(hatSlot->attachment, nullptr);
  EXPECT_FALSE(InputOn());
  const float blockedAt = Time::time();
  ASSERT_TRUE(RunUntil([&] { return thug.state == NS::Dead; }, 1));
  // The attacker dies 0.3 s after the block begins, not in the frame of its blow.
  EXPECT_NEAR(Time::time() - blockedAt, 0.3f, 2 * kDt);
  EXPECT_EQ(Anim(thug), "LightningStruct");
  Frame();
  EXPECT_EQ(listener->souls, std::vector<int>{1});
  ASSERT_TRUE(RunUntil([&] { return !P().blockState; }, 1));
  EXPECT_EQ(P().state, States::Idle);
  EXPECT_EQ(listener->playerKilled, 0);
  EXPECT_EQ(P().anim->skeleton()->skin()->name, "sword1");  // weapon back, hat gone for good
  // Restoring the weapon's skin must not bring the hat's attachment back with it.
  EXPECT_EQ(hatSlot->attachment, nullptr);
}

TEST_F(SpecialMovesTest, FatalStrikeDuringSlowMotionRestoresTheTimeScale) {
  Build();
  P().hatOn = false;
  P().slowTimeProcTime = 0;
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return Time::timeScale() == CharacterController::kSlowTimeScale; }, 1));
  // The enemy is placed once time is already slowed, and close by, so that its blow falls before
  // the spell runs out.
  Place('1', 1, 1.5f, true);
  ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 3));
  // The time scale is global. If death did not reset it, whatever follows would also run slowly.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(P().timeSlowed);
  EXPECT_EQ(FadeManager::GetInstance().state, FadeManager::States::FadingOut);
  EXPECT_FALSE(P().IsInvoking("EndSlowTime"));  // no second end over the game over
  Frame();
  EXPECT_EQ(listener->playerKilled, 1);
}

// The first tap fires the move and the second arrives in the same frame. The second must neither
// join the queue nor count as the tap that ends the hold, or the enemies would run while the
// fighter is still winding up.
TEST_F(SpecialMovesTest, SecondFingerInTheFiringFrameLeavesTheFieldHeldThroughTheWindUp) {
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow motion" : "lightning");
    TearDown();
    SetUp();
    Build();
    P().hatOn = false;
    (slow ? P().slowTimeProcTime : P().lightningProcTime) = 0;
    (slow ? P().lightningProcTime : P().slowTimeProcTime) = 1e6f;
    const std::vector<engine::Ref<Npc>> enemies{&Place('1', 1, 4, true), &Place('1', -1, -4, true)};
    TapRight();
    TapLeft();
    Frame();
    ASSERT_EQ(Anim(), slow ? "StopTime" : "LightningGod");
    EXPECT_TRUE(P().moveQueue.empty());
    EXPECT_TRUE(P().blockState);
    EXPECT_EQ(Skin(), "default");  // weapon still hidden
    std::vector<float> from;
    for (const auto& e : enemies) from.push_back(X(*e));
    // The flag gathers the result of each frame, so an enemy that moved and stopped again before
    // the input came back is still caught.
    bool held = true;
    ASSERT_TRUE(RunUntil([&] {
      for (size_t i = 0; i < enemies.size(); ++i) held &= enemies[i]->state != NS::Running && X(*enemies[i]) == from[i];
      return InputOn();
    }, 2));
    EXPECT_TRUE(held) << "an enemy ran during the wind-up";
    if (!slow) {
      EXPECT_EQ(listener->souls.size(), 2u);
      // Lightning has killed both enemies, which leaves no held field to resume.
      continue;
    }
    // Slow motion holds the field until the next tap, which resumes it.
    Frames(10);
    for (const auto& e : enemies) EXPECT_EQ(e->state, NS::Idle);
    TapRight();
    Frame();
    EXPECT_FALSE(P().blockState);
    EXPECT_EQ(Skin(), "sword1");
    for (const auto& e : enemies) EXPECT_EQ(e->state, NS::Running);
    EXPECT_EQ(listener->playerKilled, 0);
  }
}

// A move already queued must survive the special move and start after blockState is cleared,
// neither during the spell nor not at all.
TEST_F(SpecialMovesTest, MoveQueuedBeforeASpecialMoveWaitsUntilItsStateIsCleared) {
  struct Case {
    const char* name;
    bool slow;      // slow motion, else lightning
    bool tapAfter;  // a tap once input is back on, else none
  };
  for (const Case& c : {Case{"lightning", false, false}, Case{"slow motion to its end event", true, false},
                        Case{"slow motion, then a tap", true, true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build();
    // Both moves are kept out of reach at first, so that the opening taps are a plain dash and a
    // plain queued move.
    P().lightningProcTime = P().slowTimeProcTime = 1e6f;
    Place('1', 1, 2);
    // The outer enemies stand at 8 and -8. From 1 the fighter strikes as far as 1 + 4.7 = 5.7, so
    // they stay alive to show when the field runs again.
    Npc& right = Place('1', 1, 8);
    Npc& left = Place('1', -1, -8);
    TapRight();
    ASSERT_TRUE(RunUntil([&] { return P().state == States::Running; }, 1));
    TapRight();
    Frame();
    ASSERT_EQ(P().moveQueue.size(), 1u);
    (c.slow ? P().slowTimeProcTime : P().lightningProcTime) = 0;
    TapRight();  // fires the move while the dash goes on
    Frame();
    ASSERT_EQ(Anim(), c.slow ? "StopTime" : "LightningGod");
    bool waited = true;
    ASSERT_TRUE(RunUntil([&] {
      if (InputOn()) return true;
      waited &= P().moveQueue.size() == 1;
      return false;
    }, 2));
    EXPECT_TRUE(waited);
    if (!c.slow) {
      Frame();  // lightning's input comes back with its end event: the held move goes now
      EXPECT_FALSE(P().blockState);
      EXPECT_TRUE(P().moveQueue.empty());
      EXPECT_EQ(P().state, States::Running);
      continue;
    }
    EXPECT_EQ(Time::timeScale(), CharacterController::kSlowTimeScale);
    if (c.tapAfter) {
      // Input is already back, yet the held move stays queued, because returning input does not
      // clear blockState in slow motion.
      Frames(3);
      ASSERT_EQ(P().moveQueue.size(), 1u);
      TapLeft();
      Frame();
      EXPECT_FALSE(P().blockState);
      EXPECT_EQ(right.state, NS::Running);
      // The new tap clears the hold and is queued behind the held move, so two moves are waiting
      // and both must then be played.
      EXPECT_EQ(P().moveQueue.size(), 2u);
      ASSERT_TRUE(RunUntil([&] { return P().moveQueue.empty(); }, 1));
      continue;
    }
    // No tap: the spell plays to its end event, which clears it; then the held move goes.
    ASSERT_TRUE(RunUntil([&] {
      if (!P().blockState) return true;
      waited &= P().moveQueue.size() == 1 && Anim() == "StopTime";
      return false;
    }, 2));
    EXPECT_TRUE(waited);
    EXPECT_EQ(Skin(), "sword1");
    EXPECT_EQ(right.state, NS::Running);
    EXPECT_EQ(left.state, NS::Running);
    // An empty queue could also mean that the move was dropped. Leaving Idle shows that it was
    // carried out.
    ASSERT_TRUE(RunUntil([&] { return P().moveQueue.empty() && P().state != States::Idle; }, 1));
  }
}

TEST_F(SpecialMovesTest, OnlyADeathDuringSlowMotionEndsIt) {
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "during slow motion" : "plain death");
    TearDown();
    SetUp();
    Build();
    P().hatOn = false;
    P().lightningProcTime = 1e6f;
    if (slow) {
      P().slowTimeProcTime = 0;
      TapRight();
      ASSERT_TRUE(RunUntil([&] { return Time::timeScale() == CharacterController::kSlowTimeScale; }, 1));
    }
    // Read after the spell has begun, so a later difference comes from its end, which starts the
    // cooldown anew. A plain death leaves the value alone.
    const float cooldownEnd = P().slowTimeProcTime;
    Place('1', 1, 1.5f, true);
    ASSERT_TRUE(RunUntil([&] { return P().state == States::Dead; }, 3));
    const AudioManager& audio = *scene.audio;
    // The closing sound is expected in the slow case and must be absent from a plain death.
    EXPECT_EQ(audio.effect1Source->clip() == audio.slowEnd, slow);
    EXPECT_EQ(P().slowTimeProcTime != cooldownEnd, slow);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(P().slowTimeEffect->activeSelf());
  }
}

TEST_F(SpecialMovesTest, LeavingTheFightDuringSlowMotionEndsIt) {
  Build();
  P().slowTimeProcTime = 0;
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return Time::timeScale() == CharacterController::kSlowTimeScale; }, 1));
  // Destroying the scene skips the spell's normal end, so the time scale, the looping sound and
  // the darkened screen have to be restored on the way out.
  engine::Destroy(scene.root);
  Frame();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(scene.audio->effect2Source->isPlaying());  // the slow-motion loop
  EXPECT_EQ(FadeManager::GetInstance().state, FadeManager::States::FadingOut);
}

TEST_F(SpecialMovesTest, GaugesEmptyWhenAMoveFiresAndRefillOverItsCooldown) {
  Build();
  Ready();
  Frame();
  EXPECT_FLOAT_EQ(scene.lightningGauge->fill->fillAmount(), 1);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return Anim() == "LightningGod"; }, 0.2f));
  Frame();
  EXPECT_NEAR(scene.lightningGauge->fill->fillAmount(), 0, 0.001f);
  Frames(600);  // 10 s of 85
  // Ten seconds of the 85 s cooldown fill about 0.118 of the gauge.
  EXPECT_NEAR(scene.lightningGauge->fill->fillAmount(), 10.f / 85, 0.01f);
}

TEST_F(SpecialMovesTest, SlowMotionGaugeShowsTheShareUsedAndFreezesOnceThePlayerIsDead) {
  Build();
  P().lightningProcTime = 1e6f;
  P().slowTimeProcTime = 0;
  const ui::Image& fill = *scene.slowGauge->fill;
  const ui::Image& used = *scene.slowGauge->fillSlow;
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return P().slowTimeProccedTime != 0; }, 1));
  const float began = P().slowTimeProccedTime;
  // Half of the 7 s has passed, so the share used is 0.5. The cooldown fill has been counting from
  // the same start and shows about 3.5 / 85, or 0.04.
  ASSERT_TRUE(RunUntil([&] { return Time::time() - began >= 3.5f; }, 6));
  EXPECT_NEAR(used.fillAmount(), 0.5f, 0.01f);
  EXPECT_NEAR(fill.fillAmount(), (Time::time() - began) / 85, 0.02f);
  // The cooldown starts over when the slow motion ends.
  ASSERT_TRUE(RunUntil([&] { return P().slowTimeProccedTime == 0; }, 6));
  Frame();
  EXPECT_EQ(used.fillAmount(), 0);
  EXPECT_NEAR(fill.fillAmount(), 0, 0.001f);
  Frames(600);
  EXPECT_NEAR(fill.fillAmount(), 10.f / 85, 0.01f);
  P().hatOn = false;
  // The hat is off and the hit is delivered directly, so the fighter dies at once without an enemy
  // on the field.
  P().GotHit(1, nullptr);
  ASSERT_EQ(P().state, States::Dead);
  // A running gauge would gain 1 / 85, about 0.012, in these 60 frames. That is just over the
  // tolerance, so the check can tell a frozen gauge from a moving one.
  Frames(60);
  EXPECT_NEAR(fill.fillAmount(), 10.f / 85, 0.01f);
}

// The two gauges differ when the weapon lacks their move: slow motion's disappears, while
// lightning's stays visible and empty.
TEST_F(SpecialMovesTest, WeaponWithoutSlowMotionHidesItsGaugeAndShowsAnEmptyLightningOne) {
  ItemById("sword1").baseStats = {44, 1, 0, 0};
  Build();
  Frame();
  EXPECT_FALSE(scene.slowGauge->gameObject().activeSelf());
  EXPECT_TRUE(scene.lightningGauge->gameObject().activeSelf());
  EXPECT_EQ(scene.lightningGauge->fill->fillAmount(), 0);
}
