// The component: events fire as time passes, the pose is worked out on demand and matches the
// animations' current time.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"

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

}  // namespace
