// The fight's overlay darkens and clears at the requested rate in game time and reports where it
// is through its state.
#include <gtest/gtest.h>

#include "game/core/FadeManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

using namespace engine;
using States = FadeManager::States;

namespace {

// Each test drives the overlay frame by frame: a FadeIn or FadeOut call only starts a fade, and
// Engine::Step then moves the alpha and the state. The engine is global, so every test begins and
// ends with a reset. In the numbers below, a frame changes the alpha by its game time divided by
// the requested time multiplied by the target alpha.
class FadeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
  }
  void TearDown() override {
    // The time scale is set through a static call, so it goes back to 1 here; otherwise a test
    // that stops time would freeze the fades of the next one.
    Time::SetTimeScale(1);
    Engine::Reset();
  }
  static float Alpha() { return FadeManager::GetInstance().sr->color.a; }
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Engine::Step(dt);
  }
};

}  // namespace

TEST_F(FadeManagerTest, GetInstanceCreatesOneSurvivingOverlay) {
  FadeManager& f = FadeManager::GetInstance();
  EXPECT_EQ(&FadeManager::GetInstance(), &f);
  EXPECT_EQ(f.gameObject().name(), "FadeManager");
  EXPECT_TRUE(f.gameObject().survivesSceneLoad());
  EXPECT_EQ(f.gameObject().transform().position(), Vec3{});
  ASSERT_TRUE(f.sr);
  EXPECT_EQ(f.sr.get(), f.gameObject().GetComponent<render::SpriteRenderer>());
  EXPECT_EQ(f.state, States::FadedOut);
  EXPECT_EQ(f.sr->color.a, 0);
  // From here on f refers to a destroyed object, so the checks below fetch the overlay again.
  Engine::Reset();  // destroyed: the next call makes a new one
  EXPECT_TRUE(FadeManager::GetInstance().sr);
  EXPECT_EQ(FadeManager::GetInstance().state, States::FadedOut);
}

TEST_F(FadeManagerTest, FadesInAndOutByTheRequestedSteps) {
  FadeManager& f = FadeManager::GetInstance();
  f.sr->color = Color(0.2f, 0.3f, 0.4f, 0);
  f.FadeIn(1, 0.5f);  // step = dt / 0.5: 0.0625 a frame at 1/32 s
  // Seven frames give 0.4375, one step short of the target; the eighth reaches 0.5 and ends the
  // fade.
  Frames(7, 1.0f / 32);
  EXPECT_EQ(f.state, States::FadingIn);
  EXPECT_FLOAT_EQ(Alpha(), 7 * 0.0625f);
  Frames(1, 1.0f / 32);
  EXPECT_EQ(f.state, States::FadedIn);
  EXPECT_FLOAT_EQ(Alpha(), 0.5f);
  Frames(10, 1.0f / 32);
  EXPECT_FLOAT_EQ(Alpha(), 0.5f) << "a finished fade stays put";
  EXPECT_EQ(f.sr->color.r, 0.2f);
  EXPECT_EQ(f.sr->color.g, 0.3f);
  EXPECT_EQ(f.sr->color.b, 0.4f);

  f.FadeOut(0.5f);  // keeps maxAlpha 0.5: step = dt / 0.25 = 0.125
  EXPECT_EQ(f.maxAlpha, 0.5f);
  Frames(3, 1.0f / 32);
  EXPECT_EQ(f.state, States::FadingOut);
  EXPECT_FLOAT_EQ(Alpha(), 0.125f);
  Frames(1, 1.0f / 32);
  EXPECT_EQ(f.state, States::FadedOut);
  EXPECT_FLOAT_EQ(Alpha(), 0);
}

TEST_F(FadeManagerTest, TheFightsFadeReachesItsTargetAfterAFewFramesAndMayOvershoot) {
  FadeManager& f = FadeManager::GetInstance();
  f.FadeIn(1, 0.4f);  // 0.16 s of game time
  // A frame adds 0.1 / 0.4 = 0.25, so the second one passes 0.4 and stops at 0.5.
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(Alpha(), 0.25f);
  Frames(1, 0.1f);
  EXPECT_EQ(f.state, States::FadedIn);
  EXPECT_FLOAT_EQ(Alpha(), 0.5f) << "not clamped to the target";
  // The target is still 0.4, so the step is 0.1 / (0.5 * 0.4) = 0.5, just enough to clear the
  // overshot alpha in one frame.
  f.FadeOut(0.5f);  // step 0.5 a frame
  Frames(1, 0.1f);
  EXPECT_EQ(f.state, States::FadedOut);
  EXPECT_FLOAT_EQ(Alpha(), 0);
}

TEST_F(FadeManagerTest, RunsInGameTime) {
  FadeManager& f = FadeManager::GetInstance();
  f.FadeIn(1, 0.5f);
  Time::SetTimeScale(0);
  Frames(50, 1.0f / 32);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(f.state, States::FadingIn);
  Time::SetTimeScale(0.5f);
  // Two frames at half speed are 1/32 s of game time, which is one step of 0.0625.
  Frames(2, 1.0f / 32);
  EXPECT_FLOAT_EQ(Alpha(), 0.0625f);
}

TEST_F(FadeManagerTest, AFadeOutBeforeAnyFadeInEndsAtOnceAndLeavesTheOverlayUsable) {
  FadeManager& f = FadeManager::GetInstance();
  f.FadeOut(1);  // no target alpha yet: a rate of infinity
  Frames(1, 0.1f);
  EXPECT_EQ(f.state, States::FadedOut);
  EXPECT_EQ(Alpha(), 0);
  // A time of zero lands on the target exactly in one frame, without the overshoot that a finite
  // step can cause.
  f.FadeIn(0, 0.4f);
  Frames(1, 0.1f);
  EXPECT_EQ(f.state, States::FadedIn);
  EXPECT_FLOAT_EQ(Alpha(), 0.4f);
  f.FadeOut(1);
  // The step is 0.1 / 0.4 = 0.25, leaving 0.4 - 0.25 = 0.15.
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(Alpha(), 0.15f);
}

TEST_F(FadeManagerTest, AnOverlayPlacedInASceneTakesOver) {
  FadeManager::GetInstance();
  auto& go = GameObject::Create("SceneFade");
  auto& sr = go.AddComponent<render::SpriteRenderer>();
  auto& placed = go.AddComponent<FadeManager>();
  placed.sr = Ref<render::SpriteRenderer>(&sr);
  // The placed overlay is the instance before it has run a frame, but it survives scene loads only
  // after the first step.
  EXPECT_EQ(&FadeManager::GetInstance(), &placed);
  EXPECT_FALSE(go.survivesSceneLoad());
  Engine::Step(0.1f);
  EXPECT_TRUE(go.survivesSceneLoad());
}
