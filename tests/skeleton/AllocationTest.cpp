// Once warmed up, playing, queueing and drawing allocate nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "tests/support/CountingAllocator.h"

using test_support::allocations;
using test_support::counting;

namespace {

// Plays a fixed pattern of animation changes twice through the same objects: once to let their
// buffers grow, then with the allocation counter on. State, skeleton and draw list must therefore
// outlive both rounds.
TEST(Allocation, FramesAndAnimationChangesAllocateNothingAfterWarmUp) {
  std::ifstream in(std::string(DRAVO_ASSETS_DIR) + "/Skeletons/Fighter.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = skeleton::LoadSkeletonData(text.str(), &error);
  ASSERT_NE(data, nullptr) << error;
  skeleton::Skeleton sk(data);
  sk.SetSkin("sword2");
  skeleton::AnimationState state(data);
  state.HoldPosesIn(&sk);  // entries that leave pose the skeleton as they go
  int events = 0;
  state.onEvent = [&events](skeleton::TrackEntry&, const skeleton::Event&) { ++events; };
  state.onStart = [](skeleton::TrackEntry& e) { e.endTime = 2147483648.0f; };
  skeleton::DrawList list;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // Changes every 40 frames: LightningGod at 0, SwordAttack0_1 at 40, and so on. The idle is
      // due after 0.8 s, or 48 frames, so the next change drops it while it is still queued.
      if (i % 40 == 0) {
        state.SetAnimation(0, i % 80 ? "SwordAttack0_1" : "LightningGod", false);
        state.AddAnimation(0, "SwordIdle0", true, 0.8f);
      }
      state.Update(1.0f / 60);
      state.Apply(sk);
      sk.UpdateWorldTransform();
      sk.BuildDrawList(list);
    }
  };
  frames(400);
  allocations = 0;
  counting = true;
  frames(1200);
  // Switched off before the checks, which may allocate themselves.
  counting = false;
  EXPECT_EQ(allocations, 0);
  // Guards against passing because nothing was played or drawn.
  EXPECT_GT(events, 0);
  EXPECT_FALSE(list.items.empty());
}

}  // namespace
