// Pose, skins, attachments and the draw list of a skeleton instance.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/engine/Log.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

using skeleton::Skeleton;
using skeleton_test::LoadFixture;

namespace {

// Leaves room for float rounding in the sines, cosines and products behind the expected values.
constexpr float kEps = 1e-4f;

TEST(Skeleton, WorldTransformsFollowParentsAndMirror) {
  Skeleton sk(LoadFixture());
  sk.UpdateWorldTransform();
  const auto* arm = sk.FindBone("arm");
  const auto* hand = sk.FindBone("hand");
  ASSERT_TRUE(arm && hand);
  EXPECT_NEAR(hand->worldX, 1, kEps);  // 2 along an arm that points up
  EXPECT_NEAR(hand->worldY, 2, kEps);
  EXPECT_NEAR(arm->WorldRotationX(), 90, kEps);
  EXPECT_NEAR(sk.FindBone("side")->WorldRotationX(), 30, kEps);

  // The flag takes effect at the next UpdateWorldTransform. The bone pointers found above stay
  // valid and show the new values. Mirroring negates world x and turns an angle a into 180 - a, so
  // the side bone's 30 becomes 150.
  sk.flipX = true;
  sk.UpdateWorldTransform();
  EXPECT_NEAR(hand->worldX, -1, kEps);
  EXPECT_NEAR(hand->worldY, 2, kEps);
  EXPECT_NEAR(sk.FindBone("side")->WorldRotationX(), 150, kEps);
  const auto p = hand->LocalToWorld({0, 2});  // (-1, 2) unmirrored
  EXPECT_NEAR(p.x, 1, kEps);
  EXPECT_NEAR(p.y, 2, kEps);
}

TEST(Skeleton, TimelinesInterpolateAndKeyAttachmentsAndColours) {
  auto data = LoadFixture();
  Skeleton sk(data);
  const auto* turn = data->FindAnimation("turn");
  ASSERT_NE(turn, nullptr);
  EXPECT_FLOAT_EQ(turn->duration, 1);

  // Apply writes the bones' local values and the slots, which is why these checks need no world
  // transform. The body's alpha runs from 1 to 0 and so reads 0.6 at time 0.4.
  turn->Apply(sk, 0.4f);
  EXPECT_NEAR(sk.FindBone("arm")->rotation, 90 + 36, kEps);  // setup + linear key
  EXPECT_NEAR(sk.FindBone("arm")->x, 1 + 0.8f, kEps);
  EXPECT_NEAR(sk.FindBone("arm")->y, 1.6f, kEps);
  EXPECT_NEAR(sk.FindBone("hand")->scaleX, 1, kEps);          // stepped holds the first key
  EXPECT_NEAR(sk.FindBone("side")->rotation, 30 + 16, kEps);  // ease-in: 100 * 0.4^2
  EXPECT_EQ(sk.FindSlot("item")->attachment, nullptr);        // before its first key
  EXPECT_NEAR(sk.FindSlot("body")->color.a, 0.6f, kEps);

  // The item's one key lies at 0.5, between this time and the last, so the gem appears now.
  turn->Apply(sk, 0.6f);
  ASSERT_NE(sk.FindSlot("item")->attachment, nullptr);
  EXPECT_EQ(sk.FindSlot("item")->attachment->texture, "Gem");

  turn->Apply(sk, 5.0f);  // past the end: last keys
  // Keys add to the setup pose and not to what the bone holds: 90 + 90 = 180, although the calls
  // before left the arm at 126 and then 144.
  EXPECT_NEAR(sk.FindBone("arm")->rotation, 180, kEps);
  EXPECT_NEAR(sk.FindBone("hand")->scaleX, 3, kEps);
  EXPECT_NEAR(sk.FindBone("hand")->scaleY, 2, kEps);
}

TEST(Skeleton, SkinsSwapSetupAttachmentsAndKeepItems) {
  Skeleton sk(LoadFixture());
  // Done while the default skin is active, the one that holds the gem. The skin change that
  // follows must then leave it in place.
  ASSERT_TRUE(sk.SetAttachment("item", "gem"));
  ASSERT_TRUE(sk.SetSkin("alt"));
  // Blue tells the two boxes apart: it is ff in alt's colour and 00 in the default skin's.
  EXPECT_EQ(sk.FindSlot("body")->attachment->color.b, 1);  // alt's box
  EXPECT_NE(sk.FindSlot("item")->attachment, nullptr);     // set by hand, not a setup attachment
  ASSERT_TRUE(sk.SetSkin("default"));
  EXPECT_EQ(sk.FindSlot("body")->attachment->color.b, 0);
  // An empty name clears the slot and counts as success.
  ASSERT_TRUE(sk.SetAttachment("item", ""));
  EXPECT_EQ(sk.FindSlot("item")->attachment, nullptr);
}

TEST(Skeleton, MissingNamesLogOneLineAndChangeNothing) {
  Skeleton sk(LoadFixture());
  // Starts from alt and not the default skin, so a failed call that fell back to the default would
  // show in both the skin and the body's box.
  sk.SetSkin("alt");
  const auto* before = sk.FindSlot("body")->attachment;
  struct Case {
    const char* what;
    bool (*call)(Skeleton&);
  };
  const Case cases[] = {
      {"nosuchskin", [](Skeleton& s) { return s.SetSkin("nosuchskin"); }},
      {"noslot", [](Skeleton& s) { return s.SetAttachment("noslot", "box"); }},
      {"nothing", [](Skeleton& s) { return s.SetAttachment("body", "nothing"); }},
      {"gem", [](Skeleton& s) { return s.SetAttachment("body", "gem"); }},  // exists, but in another slot
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count of one line belongs to this call alone.
    engine::Debug::ClearLog();
    EXPECT_FALSE(c.call(sk)) << c.what;
    EXPECT_EQ(engine::Debug::Lines().size(), 1u) << c.what;
    EXPECT_TRUE(engine::Debug::Contains(c.what)) << c.what;
    EXPECT_EQ(sk.FindSlot("body")->attachment, before) << c.what;
    EXPECT_EQ(sk.skin()->name, "alt") << c.what;
  }
  EXPECT_EQ(sk.FindBone("nobone"), nullptr);
  EXPECT_EQ(sk.FindSlot("noslot"), nullptr);
}

// World transforms must be up to date before the list is built, because its vertices are taken
// from the bones. Items come in slot order, body before item.
TEST(Skeleton, DrawListHoldsWorldVerticesAndMultipliedColours) {
  Skeleton sk(LoadFixture());
  sk.SetAttachment("item", "gem");
  sk.color = {0.5f, 1, 1, 1};
  sk.UpdateWorldTransform();
  skeleton::DrawList list;
  sk.BuildDrawList(list);
  ASSERT_EQ(list.items.size(), 2u);
  const auto& box = list.items[0];
  EXPECT_EQ(box.texture, nullptr);
  EXPECT_NEAR(box.color.r, 0.5f, kEps);                 // 1 (skeleton 0.5) x ff
  // Skeleton 1 x slot ff x attachment 80, which is 128 of 255. The polygon has no texture and
  // shows as plain colour.
  EXPECT_NEAR(box.color.g, 128 / 255.0f, 1e-3f);
  ASSERT_EQ(box.vertexCount, 4u);
  EXPECT_NEAR(list.vertices[1].x, 1, kEps);  // (1, 0) along an arm pointing up from (1, 0)
  EXPECT_NEAR(list.vertices[1].y, 1, kEps);
  EXPECT_EQ(box.indexCount, 6u);
  const auto& gem = list.items[1];
  ASSERT_NE(gem.texture, nullptr);
  EXPECT_EQ(*gem.texture, "Gem");
  EXPECT_EQ(gem.vertexCount, 4u);
  // Indices count from the start of the shared vertex list, not from the item's first vertex. With
  // the box's four vertices ahead of it, the gem's indices must lie in 4 to 7.
  for (uint32_t i = 0; i < gem.indexCount; ++i) {
    const int idx = list.indices[gem.firstIndex + i];
    EXPECT_GE(idx, static_cast<int>(gem.firstVertex));
    EXPECT_LT(idx, static_cast<int>(gem.firstVertex + gem.vertexCount));
  }
  sk.color.a = 0;  // invisible skeletons draw nothing
  // Building into the list used before must also drop the two items it still holds.
  sk.BuildDrawList(list);
  EXPECT_TRUE(list.items.empty());
}

}  // namespace
