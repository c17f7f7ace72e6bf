// The three survival tutorial encounters: the pauses, the tap hints and taps turned into moves.
#include "FightFixture.h"
#include "game/core/ObserverCenter.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/InterfaceLayout.h"

using engine::Time;
using NS = Npc::States;

class TutorialTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    SetTutorialsPlayed(false);
    prefs::PlayerPrefs::DeleteAll();
    SetupManager::isRangeMarkersOn = false;
    Build();
    M().isSurvival = true;
    M().Continue();
  }
  bool Paused() { return Time::timeScale() == 0; }
  bool Hint(bool right) { return (right ? M().tapRight : M().tapLeft)->activeSelf(); }
  std::optional<ui::Rect> HintRect(bool right) { return ui::ScreenRectOf(*(right ? M().tapRight : M().tapLeft), 1280, 720); }
  // Waits for the pause, checks its hint, taps the hint itself and waits for the kill count.
  void PauseAndTap(bool right, size_t kills) {
    ASSERT_TRUE(RunUntil([&] { return Paused(); }, 10));
    EXPECT_EQ(Hint(right), true);
    EXPECT_EQ(Hint(!right), false);
    Frames(20);  // the pause holds
    EXPECT_TRUE(Paused());
    const std::optional<ui::Rect> at = HintRect(right);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->x + at->width / 2 > 640, right) << "on the half it asks for, the fighter at x " << PlayerX();
    EXPECT_FALSE((right ? M().tapRightText : M().tapLeftText)->text().empty()) << "a line of text with it";
    for (const auto& side : M().npcs)
      for (const auto& npc : side)
        EXPECT_LT(scene.camera->WorldToScreenPoint(npc->head->transform().position(), 1280, 720).y, at->y)
            << "above the enemies' heads";
    Touch(at->x + at->width / 2, at->y + at->height / 2);
    Frame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Hint(true));
    EXPECT_FALSE(Hint(false));
    ASSERT_TRUE(RunUntil([&] { return listener->souls.size() >= kills; }, 1));
  }
};

TEST_F(TutorialTest, ThreeEncountersPauseShowTheHintAndTurnTapsIntoStrikes) {
  Frame();
  EXPECT_TRUE(SetupManager::isRangeMarkersOn);  // forced on during the tutorial
  ASSERT_EQ(M().GetNpcCount(), 2);
  EXPECT_EQ(M().speed, 1);  // the tutorial wave itself ran at speed 0 (+2.5)
  EXPECT_FLOAT_EQ(M().npcs[1][0]->speed, 2.5f);

  PauseAndTap(true, 1);
  PauseAndTap(false, 2);
  EXPECT_TRUE(SetupManager::tutorial1Played);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("tutorial1Played"), 1);

  // Encounter 2: a brute from the right. Marking pauses, then its block pauses again.
  ASSERT_TRUE(RunUntil([&] { return M().GetNpcCount() == 1; }, 1));
  Npc* brute = M().GetFrontNpc(1);
  ASSERT_TRUE(brute && brute->isBrute);
  PauseAndTap(true, 2);
  ASSERT_TRUE(RunUntil([&] { return brute->state == NS::Triggered; }, 1));
  PauseAndTap(true, 3);
  EXPECT_TRUE(SetupManager::tutorial2Played);

  // Encounter 3: a blinker; after its blink the hint points left, where it stands.
  ASSERT_TRUE(RunUntil([&] { return M().GetNpcCount() == 1; }, 1));
  Npc* blinker = M().GetFrontNpc(1);
  ASSERT_TRUE(blinker && blinker->isBlinker);
  PauseAndTap(true, 3);
  ASSERT_TRUE(RunUntil([&] { return blinker->state == NS::Triggered; }, 1));
  PauseAndTap(false, 4);
  EXPECT_TRUE(SetupManager::tutorial3Played);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("tutorial3Played"), 1);

  // Then the random waves begin, from speed 0.
  Frame();
  EXPECT_GE(M().GetNpcCount(), 8);
  EXPECT_EQ(M().npcs[0][0]->speed, 2.5f);
  EXPECT_EQ(listener->playerKilled, 0);
}

TEST_F(TutorialTest, MovesComeFromTheEnemiesNotFromTheFightersInput) {
  Frame();
  ObserverCenter::GetInstance().PostMessage("OnInput", 1);
  Frames(3);
  EXPECT_EQ(P().state, CharacterController::States::Idle);
  EXPECT_FLOAT_EQ(PlayerX(), 0);
  // A tap on the right reaches the fighter through the one right enemy: a single dash, a miss at
  // this distance.
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Recovering; }, 1));
  EXPECT_FLOAT_EQ(PlayerX(), P().baseRange);
  EXPECT_TRUE(P().moveQueue.empty());
}

TEST_F(TutorialTest, TapInTheFrameAnotherFingerLiftsResumesThePause) {
  input::Input::FeedTouchDown(99, {640, 300});  // the middle: no enemy takes it as a tap
  Frame();
  ASSERT_TRUE(RunUntil([&] { return Paused(); }, 10));
  input::Input::FeedTouchUp(99);
  TapRight();
  Frame();
  EXPECT_EQ(Time::timeScale(), 1);
  ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == 1; }, 1));
}

namespace {
struct ReplayCase {
  const char* name;
  char kind;
  bool& played;
  int& replayState;
  const char* key;
};
const ReplayCase kReplayCases[] = {
    {"brute", '2', SetupManager::tutorial2Played, SetupManager::tutorial2ReplayState, "tutorial2ReplayState"},
    {"blinker", '3', SetupManager::tutorial3Played, SetupManager::tutorial3ReplayState, "tutorial3ReplayState"},
};
}  // namespace

TEST_F(FightTest, StruckByABruteOrBlinkerAfterItsTutorialReplaysItInTheNextFight) {
  for (const ReplayCase& c : kReplayCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    prefs::PlayerPrefs::DeleteAll();
    Build();
    P().hatOn = false;
    Place(c.kind, 1, 3, true);
    ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Dead; }, 3));
    EXPECT_EQ(c.replayState, 1);
    EXPECT_FALSE(prefs::PlayerPrefs::HasKey(c.key));  // asked for in memory only
    engine::Destroy(scene.root);
    Frame();
    Build();  // the next fight
    EXPECT_EQ(c.replayState, 0);
    EXPECT_FALSE(c.played);
    M().isSurvival = true;
    M().Continue();
    Frame();
    ASSERT_EQ(M().GetNpcCount(), 1);
    EXPECT_EQ(M().GetFrontNpc(1)->KindName(), std::string(c.name));
  }
}

TEST_F(FightTest, KillingABruteOrBlinkerAfterItsTutorialSettlesItsReplayState) {
  for (const ReplayCase& c : kReplayCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    prefs::PlayerPrefs::DeleteAll();
    Build();
    c.replayState = 1;  // struck by one earlier in this fight
    Place(c.kind, 1, 5).Die();
    EXPECT_EQ(c.replayState, 2);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt(c.key), 2);
    // Settled: a later strike by that kind asks for no replay.
    P().hatOn = false;
    Place(c.kind, 1, 3, true);
    ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Dead; }, 3));
    EXPECT_EQ(c.replayState, 2);
    engine::Destroy(scene.root);
    Frame();
    Build();
    EXPECT_TRUE(c.played);
  }
}
