/*
 * Tests delayed calls, coroutine waits and the clock's scale and pause by stepping the engine a
 * fixed number of frames and reading what two small components recorded. A test starts a call or
 * routine on a component, advances time with Frames, then checks the component's public counters
 * and flags. Elapsed game time is frames times step times scale, so the frame counts are chosen to
 * land just short of a deadline or just past it.
 */
#include "EngineFixture.h"
#include "platform/engine/Coroutine.h"

using namespace engine;

namespace {

class Timed : public Component {
 public:
  Timed() {
    // Invoke finds its target by this text, so a handler has to be registered before it can be
    // scheduled by name.
    RegisterHandler("Beat", &Timed::Beat);
  }
  void Beat() {
    ++beats;
    beatTime = Time::time();
  }
  Coroutine WaitGame(float s) {
    co_await WaitForSeconds(s);
    gameDone = true;
  }
  Coroutine WaitReal(float s) {
    co_await WaitForSecondsRealtime(s);
    realDone = true;
  }
  Coroutine Child() {
    co_await WaitForSeconds(0.5f);
    ++childSteps;
  }
  Coroutine Parent() {
    co_await Child();
    // Taken at the moment the parent resumes, so it is true only if the child had run to its end
    // by then.
    parentAfterChild = childSteps == 1;
    co_await WaitUntil([this] { return flag; });
    untilDone = true;
  }
  int beats = 0;
  float beatTime = 0;
  bool gameDone = false, realDone = false, untilDone = false, parentAfterChild = false, flag = false;
  int childSteps = 0;
};

struct Request {
  bool done = false;
  bool IsDone() const { return done; }
};

class Poller : public Component {
 public:
  // The routine holds the request by reference, so the request must outlive every frame that polls
  // it.
  Coroutine Wait(Request& r) {
    co_await r;
    finished = true;
  }
  bool finished = false;
};

}  // namespace

TEST_F(EngineTest, InvokeRunsInGameTimeAndStandsStillWhilePaused) {
  auto& t = GameObject::Create("T").AddComponent<Timed>();
  t.Invoke("Beat", 0.5f);
  EXPECT_TRUE(t.IsInvoking("Beat"));
  Frames(20, 0.02f);  // 0.4 s
  EXPECT_EQ(t.beats, 0);
  Time::SetTimeScale(0);
  Frames(100, 0.02f);
  EXPECT_EQ(t.beats, 0) << "paused time must not run delayed calls";
  Time::SetTimeScale(1);
  // Six more frames bring game time to 0.52 s, just past the 0.5 s delay; the paused 2 s count for
  // nothing.
  Frames(6, 0.02f);
  EXPECT_EQ(t.beats, 1);
  EXPECT_NEAR(t.beatTime, 0.5f, 0.021f);
}

// The clock's pause holds game time whatever scale is set meanwhile, and resumes at the scale
// set last: setting a scale never resumes a paused game.
TEST_F(EngineTest, APauseHoldsGameTimeUntilLiftedWhateverScaleIsSet) {
  auto& t = GameObject::Create("T").AddComponent<Timed>();
  t.Invoke("Beat", 0.5f);
  Time::SetTimeScale(0.7f);
  Time::SetPaused(true);
  EXPECT_EQ(Time::timeScale(), 0);
  for (float scale : {1.0f, 0.0f, 0.7f, 1.0f}) {
    Time::SetTimeScale(scale);
    Frames(50, 0.02f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Time::deltaTime(), 0);
  }
  EXPECT_EQ(t.beats, 0);
  // Four rounds of 50 frames at 0.02 s make about 4 s of unscaled time.
  EXPECT_GT(Time::unscaledTime(), 3.9f) << "real time runs on";
  Time::SetTimeScale(0.5f);
  Time::SetPaused(false);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  // 51 * 0.02 s * 0.5 = 0.51 s of game time.
  Frames(51, 0.02f);
  EXPECT_EQ(t.beats, 1) << "0.5 s of game time at half speed";
}

TEST_F(EngineTest, CancelInvokeByNameAndAll) {
  auto& t = GameObject::Create("T").AddComponent<Timed>();
  t.Invoke("Beat", 0.1f);
  t.CancelInvoke("Beat");
  t.InvokeRepeating("Beat", 0.1f, 0.1f);
  // 0.31 s covers beats at 0.1, 0.2 and 0.3 s; a fourth would mean the cancelled single call had
  // still run.
  Frames(31, 0.01f);
  EXPECT_EQ(t.beats, 3);
  t.CancelInvoke();
  Frames(30, 0.01f);
  EXPECT_EQ(t.beats, 3);
  EXPECT_FALSE(t.IsInvoking("Beat"));
}

TEST_F(EngineTest, InvokeOfUnknownHandlerIsLogged) {
  auto& t = GameObject::Create("T").AddComponent<Timed>();
  t.Invoke("Missing", 0.1f);
  EXPECT_TRUE(Debug::Contains("no handler named Missing"));
}

TEST_F(EngineTest, SlowTimeStretchesGameWaitsButNotUnscaledOnes) {
  auto& t = GameObject::Create("T").AddComponent<Timed>();
  t.StartCoroutine(t.WaitGame(1));
  t.StartCoroutine(t.WaitReal(1));
  Time::SetTimeScale(0);
  Frames(61, 1.f / 60);
  EXPECT_TRUE(t.realDone) << "unscaled waits run while the time scale is 0";
  EXPECT_FALSE(t.gameDone);
  Time::SetTimeScale(0.5f);
  // 100 frames at half speed give about 0.83 s of game time, and the 30 after them bring it to
  // about 1.08 s.
  Frames(100, 1.f / 60);
  EXPECT_FALSE(t.gameDone);
  Frames(30, 1.f / 60);
  EXPECT_TRUE(t.gameDone);
}

TEST_F(EngineTest, NestedRoutineAndConditionAndPollable) {
  auto& t = GameObject::Create("T").AddComponent<Timed>();
  t.StartCoroutine(t.Parent());
  // About 0.67 s, enough for the child's 0.5 s wait, after which the parent is held by the flag
  // alone.
  Frames(40, 1.f / 60);
  EXPECT_TRUE(t.parentAfterChild);
  EXPECT_FALSE(t.untilDone);
  t.flag = true;
  Frames(1);
  EXPECT_TRUE(t.untilDone);

  Request r;
  auto& p = GameObject::Create("P").AddComponent<Poller>();
  p.StartCoroutine(p.Wait(r));
  Frames(3);
  EXPECT_FALSE(p.finished);
  r.done = true;
  Frames(1);
  EXPECT_TRUE(p.finished);
}

TEST_F(EngineTest, RoutinesStopWithTheirObject) {
  auto& go = GameObject::Create("T");
  auto& t = go.AddComponent<Timed>();
  t.StartCoroutine(t.WaitGame(0.1f));
  go.SetActive(false);
  Frames(20);
  EXPECT_FALSE(t.gameDone);
  // Reactivating must not revive the first routine: the check after the next 20 frames covers it
  // as well as the one stopped by id.
  go.SetActive(true);
  const CoroutineId id = t.StartCoroutine(t.WaitGame(0.1f));
  t.StopCoroutine(id);
  Frames(20);
  EXPECT_FALSE(t.gameDone);
  t.StartCoroutine(t.WaitGame(0.1f));
  Destroy(&go);
  Frames(20);  // the frame is destroyed with its component: no use after free under ASan
}
