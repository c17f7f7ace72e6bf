// The shipped skeletons hold every name the game asks for, and their special moves fire their
// events once with 1 and once with another integer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace {

// Reads and parses one shipped skeleton. On failure it records the parser's error and returns
// null, so callers assert on the result before using it.
std::shared_ptr<const skeleton::SkeletonData> LoadAsset(const std::string& name) {
  std::ifstream in(std::string(DRAVO_ASSETS_DIR) + "/Skeletons/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = skeleton::LoadSkeletonData(text.str(), &error);
  EXPECT_NE(data, nullptr) << name << ": " << error;
  return data;
}

// Prefixes of the animation names: each weapon has one idle and four attacks, such as SwordIdle0
// and SwordAttack0_3.
const char* const kWeapons[] = {"Fist", "Dagger", "Sword", "Axe", "Polearm"};

// Seven names, shared by fighter and enemy: GotHitSide0 to 2, GotHitUp0 and 1, GotHitDown0 and 1.
// The two arrays go together by index.
std::vector<std::string> GotHitNames() {
  std::vector<std::string> out;
  const char* kinds[] = {"Side", "Up", "Down"};
  const int counts[] = {3, 2, 2};
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < counts[k]; ++v) out.push_back(std::string("GotHit") + kinds[k] + std::to_string(v));
  return out;
}

// 45 names: 7 hits, 5 for each of 5 weapons, 7 single ones and 6 victory poses. An animation the
// game starts to use has to be added here to be checked.
std::vector<std::string> FighterAnimations() {
  std::vector<std::string> out = GotHitNames();
  for (const char* w : kWeapons) {
    out.push_back(std::string(w) + "Idle0");
    for (int n = 0; n < 4; ++n) out.push_back(std::string(w) + "Attack0_" + std::to_string(n));
  }
  for (const char* n : {"LightningGod", "StopTime", "Block", "GeneralIdle", "Run2", "DefeatPose0", "DefeatPose1"}) out.push_back(n);
  for (int p = 0; p <= 5; ++p) out.push_back("VictoryPose" + std::to_string(p));
  return out;
}

// The 7 hits and 14 more. Enemies need only some of the weapon attacks, so these are written out
// instead of built from kWeapons.
std::vector<std::string> EnemyAnimations() {
  std::vector<std::string> out = GotHitNames();
  for (const char* n : {"BlinkerRun", "BruteRun", "BruteBlock", "BruteHit", "BruteGotHit", "Blink", "BlinkHit",
                        "DaggerAttack0_1", "LightningStruct", "Run2", "FistAttack0_0", "FistAttack0_1",
                        "FistAttack0_2", "FistAttack0_3"})
    out.push_back(n);
  return out;
}

const char* const kDresserSlots[] = {"Hat", "Bracer", "Weapon", "InnerLeftHandWeapon", "OuterLeftHandWeapon",
                                     "InnerRightHandWeapon", "OuterRightHandWeapon"};
const char* const kBones[] = {"RightHandWeapon", "LeftHandWeapon", "LowerHandle", "Head"};

// Slots and bones are found as indices, negative when missing, while animations and skins come
// back as pointers, null when missing; hence the two kinds of check.
TEST(ShippedSkeletons, FighterHoldsEveryRequiredName) {
  auto data = LoadAsset("Fighter.json");
  ASSERT_NE(data, nullptr);
  for (const auto& a : FighterAnimations()) EXPECT_NE(data->FindAnimation(a), nullptr) << "animation " << a;
  for (const char* s : kDresserSlots) EXPECT_GE(data->FindSlot(s), 0) << "slot " << s;
  for (const char* b : kBones) EXPECT_GE(data->FindBone(b), 0) << "bone " << b;
  EXPECT_NE(data->FindSkin("default"), nullptr);
  for (const char* kind : {"fist", "dagger", "sword", "axe", "polearm"})
    for (int tier = 1; tier <= 4; ++tier) {
      // From fist1 to polearm4, 20 skins in all.
      const std::string skin = kind + std::to_string(tier);
      ASSERT_NE(data->FindSkin(skin), nullptr) << "skin " << skin;
      // A new skeleton for each skin, so that attachments left by the one before are not counted.
      skeleton::Skeleton sk(data);
      ASSERT_TRUE(sk.SetSkin(skin));
      int weapons = 0;  // a weapon skin shows a weapon
      for (const char* slot : kDresserSlots) weapons += sk.FindSlot(slot)->attachment != nullptr;
      EXPECT_GE(weapons, 1) << "skin " << skin;
    }
  skeleton::Skeleton sk(data);
  // Hats and bracelets are put on singly by attachment name, apart from the weapon skin.
  EXPECT_TRUE(sk.SetAttachment("Hat", "Items/hat1"));
  EXPECT_TRUE(sk.SetAttachment("Bracer", "Items/bracelet1"));
}

// A region whose picture is missing draws nothing at all (the game only logs it), so every
// picture the gear names must be shipped; and every weapon skin dresses its pictures on the
// fighter, never on an enemy.
TEST(ShippedSkeletons, EveryGearPictureIsShippedAndOnlyTheFighterWearsThem) {
  for (const char* file : {"Fighter.json", "Enemy.json"}) {
    SCOPED_TRACE(file);
    auto data = LoadAsset(file);
    ASSERT_NE(data, nullptr);
    int regions = 0;
    for (const skeleton::Skin& skin : data->skins)
      for (const auto& att : skin.owned) {
        // Only region attachments draw a picture file; other types have none to look for.
        if (att->type != skeleton::Attachment::Type::Region) continue;
        ++regions;
        // The texture name is relative to the asset folder and has no extension. Opening the file
        // is the whole test; its contents are not read.
        EXPECT_TRUE(std::ifstream(std::string(DRAVO_ASSETS_DIR) + "/" + att->texture + ".png").good())
            << skin.name << ": " << att->name << " shows " << att->texture;
      }
    // The fighter's least number is 34: one picture for each of 20 weapon skins, and 14 for hats
    // and bracelets.
    if (std::string(file) == "Enemy.json") EXPECT_EQ(regions, 0) << "an enemy wears plain shapes";
    else EXPECT_GE(regions, 20 + 2 * 7) << "every weapon, hat and bracelet has its picture";
  }
}

TEST(ShippedSkeletons, EnemyHoldsEveryRequiredName) {
  auto data = LoadAsset("Enemy.json");
  ASSERT_NE(data, nullptr);
  for (const auto& a : EnemyAnimations()) EXPECT_NE(data->FindAnimation(a), nullptr) << "animation " << a;
  for (const char* s : {"dagger1", "plain", "brute", "blinker"}) EXPECT_NE(data->FindSkin(s), nullptr) << "skin " << s;
  EXPECT_GE(data->FindBone("Head"), 0);
}

// Plays each move for one round and collects the integers of its events. The game tells start from
// end by the number, so the first has to be 1 and the second anything else.
TEST(ShippedSkeletons, SpecialMovesFireTheirStartAndEndEvents) {
  auto data = LoadAsset("Fighter.json");
  ASSERT_NE(data, nullptr);
  const std::pair<const char*, const char*> moves[] = {
      {"LightningGod", "lightningStrike"}, {"StopTime", "stopTime"}, {"Block", "block"}};
  for (const auto& [anim, event] : moves) {
    skeleton::AnimationState s(data);
    std::vector<int> ints;
    s.onEvent = [&](skeleton::TrackEntry&, const skeleton::Event& e) {
      EXPECT_EQ(e.name(), event);
      ints.push_back(e.intValue);
    };
    auto* entry = s.SetAnimation(0, anim, true);  // the fighter loops them until the end event
    ASSERT_NE(entry, nullptr);
    const float duration = entry->Duration();
    // Whole frames are added until the duration is covered: 1.01 s takes 61 steps, or about 1.017
    // s. The last key is reached, and the loop runs into the next round by less than a frame.
    for (float t = 0; t < duration; t += 1.0f / 60) s.Update(1.0f / 60);
    // Stops here on a wrong count, since both entries are read next.
    ASSERT_EQ(ints.size(), 2u) << anim;
    EXPECT_EQ(ints[0], 1) << anim;
    EXPECT_NE(ints[1], 1) << anim;
  }
}

TEST(ShippedSkeletons, StrikesLandAtTheEndOfTheDash) {
  // The dash lasts 0.05 s at 1.2x playback: the striking hand must be moving fast into the hit
  // then and nearly still in the frames right after (the hit pose is held briefly).
  auto data = LoadAsset("Fighter.json");
  // The times below are animation time. 0.05 s at 1.2x playback is 0.06 s, which falls in the
  // stretch from 0.05 to 0.08 where the hands must hold still.
  ASSERT_NE(data, nullptr);
  for (const char* w : kWeapons)
    for (int n = 0; n < 4; ++n) {
      const std::string name = std::string(w) + "Attack0_" + std::to_string(n);
      const auto* anim = data->FindAnimation(name);
      ASSERT_NE(anim, nullptr);
      skeleton::Skeleton sk(data);
      // Poses the shared skeleton at a time and returns both hands' world positions. Apply sets
      // only the local pose, so the world transforms must be updated before they are read. The
      // result is a copy, which lets two times be compared.
      auto handsAt = [&](float t) {
        anim->Apply(sk, t);
        sk.UpdateWorldTransform();
        const auto* r = sk.FindBone("RightHandWeapon");
        const auto* l = sk.FindBone("LeftHandWeapon");
        return std::array<float, 4>{r->worldX, r->worldY, l->worldX, l->worldY};
      };
      // Takes the hand that moved further, so either may be the striking one; for the held stretch
      // this means that both must be nearly still.
      auto moved = [&](float t0, float t1) {
        const auto a = handsAt(t0), b = handsAt(t1);
        return std::max(std::hypot(a[0] - b[0], a[1] - b[1]), std::hypot(a[2] - b[2], a[3] - b[3]));
      };
      const float windUp = moved(0.0f, 0.05f), held = moved(0.05f, 0.08f);
      EXPECT_GT(windUp, 0.15f) << name;
      EXPECT_LT(held, 0.02f) << name;
      EXPECT_GT(anim->duration, 0.3f) << name;  // a follow-through after the hit
    }
}

}  // namespace
