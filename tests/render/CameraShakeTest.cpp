// Shakes move the camera by their preset, fade out in unscaled time and always put the camera back
// exactly where it rests, including moves others made during the shake.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/CameraShake.h"

using namespace engine;
using render::CameraShake;

namespace {

// Puts one shaking camera at a known rest in a reset engine, so its distance from rest measures
// the shake alone unless a test moves it.
class CameraShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    Debug::ClearLog();
    camera = &GameObject::Create("Camera");
    camera->transform().SetLocalPosition(rest);
    shake = &camera->AddComponent<CameraShake>();
  }
  void TearDown() override {
    // Runs even after a failed assertion, so a time scale of 0 set by a test does not outlive it.
    Time::SetTimeScale(1);
    Engine::Reset();
  }
  // Runs frames until the shake ends; returns the largest distance from rest seen and the frames.
  std::pair<float, int> RunOut(float dt = 1.0f / 60) {
    float largest = 0;
    int frames = 0;
    // The frame cap stops a shake that never ends from hanging the run. With no shake running the
    // result is {0, 0}.
    while (shake->isShaking() && frames < 10000) {
      Engine::Step(dt);
      ++frames;
      largest = std::max(largest, (camera->transform().localPosition() - rest).Length());
    }
    return {largest, frames};
  }

  // Away from the origin on each axis, so a camera put back at zero would not pass for one at
  // rest.
  const Vec3 rest{0.3f, 1.7f, -10};
  GameObject* camera = nullptr;
  CameraShake* shake = nullptr;
};

}  // namespace

TEST_F(CameraShakeTest, PresetsShakeForTheirDurationAndRestoreTheRestExactly) {
  float largest[2] = {};
  for (int preset : {CameraShake::kHeavy, CameraShake::kMiss}) {
    shake->Shake(preset);
    const auto [far, frames] = RunOut();
    largest[preset] = far;
    const float duration = CameraShake::Presets()[static_cast<size_t>(preset)].duration;
    // A shake ends on a whole frame, so one frame of slack is needed: 0.26 s would take 16 frames,
    // or about 0.267 s.
    EXPECT_NEAR(frames / 60.0f, duration, 1.0f / 60 + 1e-4f) << preset;
    EXPECT_GT(far, 0) << preset;
    EXPECT_LE(far, CameraShake::Presets()[static_cast<size_t>(preset)].magnitude * 1.5f) << preset;
    EXPECT_EQ(camera->transform().localPosition(), rest) << preset;
    EXPECT_EQ(shake->offset(), Vec3{}) << preset;
  }
  EXPECT_GT(largest[CameraShake::kHeavy], largest[CameraShake::kMiss]);
  EXPECT_EQ(shake->started(), (std::vector<int>{0, 1}));
}

TEST_F(CameraShakeTest, RunsInUnscaledTimeSoAPauseCannotFreezeItOffCentre) {
  // If the shake followed scaled time it would never advance here, and RunOut would stop at its
  // cap, about 167 s against the preset's duration.
  Time::SetTimeScale(0);
  shake->Shake(CameraShake::kHeavy);
  const auto [far, frames] = RunOut();
  EXPECT_GT(far, 0);
  EXPECT_NEAR(frames / 60.0f, CameraShake::Presets()[0].duration, 1.0f / 60 + 1e-4f);
  EXPECT_EQ(camera->transform().localPosition(), rest);
}

TEST_F(CameraShakeTest, OverlappingShakesAndOutsideMovesEndAtTheMovedRest) {
  shake->Shake(CameraShake::kHeavy);
  Engine::Step(0.1f);
  shake->Shake(CameraShake::kMiss);
  Engine::Step(0.05f);
  const Vec3 kick{1, 0, 0};
  // The kick is added to the position already displaced by the shake, so the end must be rest plus
  // kick, (1.3, 1.7, -10). Adding and removing offsets may round x and y, while z must match
  // exactly.
  camera->transform().SetLocalPosition(camera->transform().localPosition() + kick);
  RunOut();
  const Vec3 end = camera->transform().localPosition();
  EXPECT_NEAR(end.x, rest.x + kick.x, 1e-5f);
  EXPECT_NEAR(end.y, rest.y, 1e-5f);
  EXPECT_EQ(end.z, rest.z);
}

TEST_F(CameraShakeTest, DisablingMidShakeRestoresAtOnce) {
  shake->Shake(CameraShake::kHeavy);
  Engine::Step(0.05f);
  // Without this check a camera that had not moved would pass the next one. No frame runs after
  // disabling, so SetEnabled itself must restore the position.
  ASSERT_NE(camera->transform().localPosition(), rest);
  shake->SetEnabled(false);
  EXPECT_EQ(camera->transform().localPosition(), rest);
  EXPECT_FALSE(shake->isShaking());
}

TEST_F(CameraShakeTest, SameShakesGiveTheSameMotion) {
  auto& other = GameObject::Create("Other");
  other.transform().SetLocalPosition(rest);
  auto& twin = other.AddComponent<CameraShake>();
  shake->Shake(0);
  twin.Shake(0);
  for (int i = 0; i < 10; ++i) {
    Engine::Step(1.0f / 60);
    // Compared exactly on each frame, so the motion may not depend on the object or on random
    // state the two shakes share.
    EXPECT_EQ(shake->offset(), twin.offset()) << i;
  }
}

TEST_F(CameraShakeTest, UnknownPresetLogsAndDoesNothing) {
  // These are the values just outside the valid presets 0 and 1; each must log one line.
  for (int preset : {-1, 2}) shake->Shake(preset);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_TRUE(shake->started().empty());
  EXPECT_EQ(Debug::Lines().size(), 2u);
  EXPECT_TRUE(Debug::Contains("preset 2"));
}
