// Once warmed up, playing, queueing and drawing allocate nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace {
long g_allocations = 0;
bool g_counting = false;
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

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
  g_allocations = 0;
  g_counting = true;
  frames(1200);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(events, 0);
  EXPECT_FALSE(list.items.empty());
}

}  // namespace
