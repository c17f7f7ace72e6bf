// The component: events fire as time passes, the pose is worked out on demand and matches the
// animations' current time; bad data and calls keep what plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/support/TempDir.h"

namespace {

TEST(SkeletonAnimation, EventsFireEachFrameAndThePoseFollowsOnDemand) {
  engine::Engine::Reset();
  auto& anim = engine::GameObject::Create("Figure").AddComponent<skeleton::SkeletonAnimation>();
  ASSERT_TRUE(anim.Initialize(skeleton_test::LoadFixture()));
  int hits = 0;
  anim.state()->onEvent = [&](skeleton::TrackEntry&, const skeleton::Event&) { ++hits; };
  anim.Play(0, "turn", false);
  engine::Engine::Step(0.5f);  // the first frame starts the component
  engine::Engine::Step(0.4f);
  EXPECT_EQ(hits, 2);  // at 0.25 and 0.75, without anyone asking for the pose

  const skeleton::Skeleton* posed = anim.Pose();
  ASSERT_NE(posed, nullptr);
  // At time 0.9 the arm has turned by 81 degrees on top of its setup 90 and moved by (1.8, 3.6).
  const skeleton::Bone* arm = posed->FindBone("arm");
  EXPECT_NEAR(arm->rotation, 171, 1e-3);
  EXPECT_NEAR(arm->worldX, 2.8, 1e-4);
  EXPECT_NEAR(arm->worldY, 3.6, 1e-4);

  // Frozen, time stands still and so does the pose; mirroring still shows at the next Pose.
  anim.freeze = true;
  engine::Engine::Step(0.5f);
  anim.SetFlip(true);
  EXPECT_NEAR(anim.Pose()->FindBone("arm")->worldX, -2.8, 1e-4);
  EXPECT_EQ(hits, 2);
  engine::Engine::Reset();
}

TEST(SkeletonAnimation, FinishedAnimationHoldsItsEndAndBonesReadCurrent) {
  engine::Engine::Reset();
  auto& anim = engine::GameObject::Create("Figure").AddComponent<skeleton::SkeletonAnimation>();
  ASSERT_TRUE(anim.Initialize(skeleton_test::LoadFixture()));
  anim.Play(0, "turn", false);
  engine::Engine::Step(0.1f);
  ASSERT_NE(anim.Pose(), nullptr);  // drawn once early on, then never again
  for (int i = 0; i < 20; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(anim.CurrentName(), "");
  // The animation's end pose was kept when it finished, though nobody posed its last frames.
  const skeleton::Bone* side = anim.Pose()->FindBone("side");
  EXPECT_NEAR(side->rotation, 130, 1e-3);
  EXPECT_NEAR(side->WorldRotationX(), 130, 1e-3);
  EXPECT_NEAR(anim.Pose()->FindBone("arm")->worldX, 3, 1e-4);  // setup 1, moved by 2
  engine::Engine::Reset();
}

TEST(SkeletonAnimation, BadDataOrTrackLogsOneLineAndKeepsWhatPlays) {
  engine::Engine::Reset();
  const test_support::TempDir tmp("dravo-skeleton-bad-data");
  const std::filesystem::path& dir = tmp.path();
  std::filesystem::create_directories(dir / "Skeletons");
  std::ofstream(dir / "Skeletons" / "Broken.json") << R"({"bones": [{"name": "root"}, {"name": "a", "parent": "x"}]})";
  const std::string oldRoot = engine::Resources::root();
  engine::Resources::SetRoot(dir.string());
  auto& anim = engine::GameObject::Create("Figure").AddComponent<skeleton::SkeletonAnimation>();
  ASSERT_TRUE(anim.Initialize(skeleton_test::LoadFixture()));
  anim.Play(0, "turn", true);
  engine::Engine::Step(0.3f);
  const float armBefore = anim.Pose()->FindBone("arm")->rotation;
  struct Case {
    const char* what;
    const char* fault;
    bool (*call)(skeleton::SkeletonAnimation&);
  };
  const Case cases[] = {
      {"Skeletons/Broken", "parent 'x'", [](skeleton::SkeletonAnimation& a) { return a.Load("Skeletons/Broken"); }},
      {"Skeletons/Nobody", "not found", [](skeleton::SkeletonAnimation& a) { return a.Load("Skeletons/Nobody"); }},
      {"track 9", "out of range",
       [](skeleton::SkeletonAnimation& a) { return a.Play(9, "pose", true, true) != nullptr; }},
  };
  for (const Case& c : cases) {
    engine::Debug::ClearLog();
    EXPECT_FALSE(c.call(anim)) << c.what;
    ASSERT_EQ(engine::Debug::Lines().size(), 1u) << c.what;
    const std::string& line = engine::Debug::Lines().front().text;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
    EXPECT_NE(line.find(c.fault), std::string::npos) << line;
    EXPECT_EQ(anim.CurrentName(), "turn") << c.what;
    EXPECT_NEAR(anim.Pose()->FindBone("arm")->rotation, armBefore, 1e-4) << c.what;
  }
  engine::Resources::SetRoot(oldRoot);
  engine::Engine::Reset();
}

}  // namespace
