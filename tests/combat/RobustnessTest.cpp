// Broken content and odd calls: one clear line, the previous state kept, never a crash.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "FightFixture.h"
#include "game/combat/FightDump.h"
#include "platform/skeleton/SkeletonAnimation.h"

using NS = Npc::States;

namespace {
// Each log line counts once, however often the fragment occurs in it. The whole log is read, so a
// test that wants an exact count must clear it first.
int Lines(const std::string& fragment) {
  int n = 0;
  for (const auto& l : engine::Debug::Lines()) n += l.text.find(fragment) != std::string::npos;
  return n;
}

// Edits the shipped enemy file in memory, so everything but the one animation stays as in the real
// game. Erasing a name that isn't there changes nothing: a misspelt one yields the complete
// skeleton.
std::shared_ptr<const skeleton::SkeletonData> EnemyWithout(const char* animation) {
  std::ifstream in(std::string(DRAVO_ASSETS_DIR) + "/Skeletons/Enemy.json");
  std::stringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::json::parse(text.str());
  doc["animations"].erase(animation);
  std::string error;
  return skeleton::LoadSkeletonData(doc.dump(), &error);
}
}  // namespace

// Covers two ways of having no data, an unknown path and a document whose "bones" is a number. The
// frames afterwards make the component update with nothing to pose.
TEST_F(FightTest, MissingSkeletonDataLeavesAnEmptyFigureThatIgnoresCalls) {
  auto& o = engine::GameObject::Create("Figure");
  auto& anim = o.AddComponent<skeleton::SkeletonAnimation>();
  EXPECT_FALSE(anim.Load("Skeletons/Nothing"));
  EXPECT_TRUE(engine::Debug::Contains("Skeletons/Nothing"));
  EXPECT_EQ(anim.Play(0, "Run2", true, true), nullptr);
  std::string error;
  EXPECT_FALSE(anim.Initialize(skeleton::LoadSkeletonData("{\"bones\": 3}", &error)));
  Frames(2);
  EXPECT_EQ(anim.CurrentName(), "");
}

TEST_F(FightTest, MissingAnimationLogsOneLineAndKeepsTheCurrentOne) {
  Build();
  // Without the hat the brute's counterstrike kills, which the end of the test waits for.
  P().hatOn = false;
  Npc& brute = Place('2', 1, 2);
  ASSERT_TRUE(brute.anim->Initialize(EnemyWithout("BruteBlock")));
  // Gives the figure a known animation to keep when the block's can't be found.
  brute.anim->Play(0, "BruteRun", true);
  engine::Debug::ClearLog();
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return brute.state == NS::Triggered; }, 1));
  EXPECT_EQ(Lines("'BruteBlock'"), 1);
  EXPECT_EQ(Anim(brute), "BruteRun");
  ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Dead; }, 1));
  EXPECT_EQ(Anim(brute), "BruteHit");  // the rest of the exchange goes on
}

// The skeleton goes after the build, so the dash, the strike and the kill have to work without any
// animation on the fighter's side.
TEST_F(FightTest, FighterWithoutSkeletonStillFights) {
  Build();
  P().anim->Initialize(nullptr);
  Place('1', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == 1; }, 1));
  EXPECT_EQ(scene.combo->currentHitIndex, 1);  // the shared combo count still advances
}

TEST_F(FightTest, EmptyClipArraysPlayNothing) {
  Build();
  AudioManager& audio = *scene.audio;
  // Cleared after the build, so the strike finds every list empty: swing, hit and scream alike.
  for (auto* clips : {&audio.swingClips, &audio.unarmedHitClips, &audio.clawHitClips, &audio.daggerHitClips,
                      &audio.swordHitClips, &audio.axeHitClips, &audio.polearmHitClips, &audio.thugScreamClips})
    clips->clear();
  Place('1', 1, 2);
  TapRight();
  ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == 1; }, 1));
  EXPECT_FALSE(scene.audio->swingSource->isPlaying());
  EXPECT_FALSE(scene.audio->hitSource->isPlaying());
}

TEST_F(FightTest, DresserDropsAndRestoresGear) {
  Equip("hat2");
  Build();
  skeleton::Skeleton& s = *P().anim->skeleton();
  EXPECT_EQ(s.skin()->name, "sword1");
  ASSERT_NE(s.FindSlot("Hat")->attachment, nullptr);
  EXPECT_EQ(s.FindSlot("Hat")->attachment->name, "Items/hat2");
  P().dresser->DropItems();
  EXPECT_EQ(s.FindSlot("Hat")->attachment, nullptr);
  EXPECT_EQ(s.FindSlot("Weapon")->attachment, nullptr);
  EXPECT_EQ(s.skin()->name, "default");
  // Only the weapon and its skin return here; a dropped hat stays off.
  P().dresser->SetWeaponVisible(true);
  EXPECT_EQ(s.skin()->name, "sword1");
  EXPECT_NE(s.FindSlot("Weapon")->attachment, nullptr);
  EXPECT_EQ(s.FindSlot("Hat")->attachment, nullptr);
}

TEST_F(FightTest, DumpNamesPlayerEnemiesAndDifficulty) {
  json::Value none;
  // Before the build there is no fight to describe, so the dump reports failure.
  EXPECT_FALSE(FightDump::Write(none));
  Build();
  Place('2', -1, -5);
  json::Value fight;
  ASSERT_TRUE(FightDump::Write(fight));
  // States are dumped as plain numbers, so reordering either enum changes the dump and fails here.
  EXPECT_EQ(fight["player"]["state"].AsInt(), 0);
  EXPECT_EQ(fight["player"]["side"].AsInt(), 1);
  EXPECT_TRUE(fight["player"]["hatOn"].AsBool());
  ASSERT_EQ(fight["enemies"].Size(), 1u);
  EXPECT_EQ(fight["enemies"][0]["kind"].AsString(), "brute");
  EXPECT_EQ(fight["enemies"][0]["side"].AsInt(), -1);
  EXPECT_EQ(fight["enemies"][0]["state"].AsInt(), 1);
  EXPECT_DOUBLE_EQ(fight["enemies"][0]["x"].AsDouble(), -5);
  EXPECT_EQ(fight["numberOfWaves"].AsInt(), 0);
  EXPECT_DOUBLE_EQ(fight["variety"].AsDouble(), 1);
}

TEST_F(FightTest, ACorpseStruckAgainPaysNoSecondKill) {
  for (bool lightningFirst : {false, true}) {
    SCOPED_TRACE(lightningFirst ? "lightning lands during the dash at it" : "lightning on the struck corpse");
    // Gives each order of blows a fresh fight; the framework's own SetUp and TearDown still wrap
    // the whole loop.
    TearDown();
    SetUp();
    Build();
    Npc& thug = Place('1', 1, 2);
    TapRight();
    if (lightningFirst) {
      ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Running; }, 1));
      // The target dies while the fighter is on the way, so the dash arrives at a corpse.
      M().StructLightning(nullptr);
      ASSERT_TRUE(RunUntil([&] { return P().state == CharacterController::States::Idle; }, 1));
    } else {
      ASSERT_TRUE(RunUntil([&] { return listener->souls.size() == 1; }, 1));
      thug.LightningStruct(true);
    }
    // A wrongly paid second soul gets a frame to reach the listener before the count.
    Frame();
    EXPECT_EQ(listener->souls.size(), 1u);
    EXPECT_EQ(thug.state, Npc::States::Dead);
  }
}

// The head marker follows on demand: the hit effect lands by the enemy's head however rarely the
// figure was posed before.
TEST_F(FightTest, HitEffectIsPlacedAtTheHead) {
  Build();
  Npc& thug = Place('1', 1, 30);  // far off screen: nothing followed its head so far
  Frames(3);
  thug.ProcHitEffect();
  const engine::Vec3 at = thug.hitEffect->transform().position();
  // Accepts x from 29.9 to 31.1, around the enemy at 30.
  EXPECT_NEAR(at.x, 30 + 0.5f, 0.6f);
  EXPECT_GT(at.y, 0.8f);  // the head stands well above the feet at y = 0
  EXPECT_TRUE(thug.hitEffect->activeSelf());
}
