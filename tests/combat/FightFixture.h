#pragma once
// A headless fight per test: the real configuration and skeletons, the fight template, scripted
// touches and a recorder of what a player would see (animations, camera kicks, messages).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/EnemyKillInfo.h"
#include "game/combat/FightTemplate.h"
#include "game/combat/Npc.h"
#include "game/data/SetupManager.h"

// Counts the fight's messages.
class KillListener : public engine::Component {
 public:
  KillListener();
  std::vector<float> scores;
  std::vector<int> souls;
  int playerKilled = 0;
};

class FightTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  void SetUp() override;
  void TearDown() override;

  // Equips items by id before Build (weapon, hat).
  static void Equip(const std::string& id);
  static SetupManager::Item& ItemById(const std::string& id) { return *SetupManager::items.at(id); }
  static void SetTutorialsPlayed(bool played);

  // Builds the fight and runs its first frame.
  void Build();
  // One frame: input, then the engine step; records the player's animation and kicks.
  void Frame(float dt = kDt);
  void Frames(int n, float dt = kDt);
  // Runs frames until `pred` holds or `maxSeconds` of unscaled time pass; returns whether it held.
  template <class P>
  bool RunUntil(P pred, float maxSeconds = 5) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  // A touch that begins at pixel (x, y) in the next frame and lifts the frame after.
  void Touch(float x, float y = 200);
  void TapRight() { Touch(1000); }
  void TapLeft() { Touch(200); }
  // One enemy of `kind` on `side`, placed at `x` and standing still unless `moving`.
  Npc& Place(char kind, int side, float x, bool moving = false);

  CharacterController& P() { return *scene.player; }
  NpcManager& M() { return *scene.npcManager; }
  float PlayerX() { return P().transform().position().x; }
  static float X(const Npc& n) { return n.transform().position().x; }
  std::string Anim(int track = 0) { return std::string(P().anim->CurrentName(track)); }
  static std::string Anim(const Npc& n, int track = 0) { return std::string(n.anim->CurrentName(track)); }
  // Consecutive distinct animations the player's track 0 showed.
  std::vector<std::string> shown;
  // The camera target's kick on each frame the fighter started a dash.
  std::vector<engine::Vec3> kicks;

  FightScene scene;
  KillListener* listener = nullptr;

 private:
  std::vector<int> lift_;
  int nextFinger_ = 1;
  CharacterController::States lastState_ = CharacterController::States::Idle;
};
