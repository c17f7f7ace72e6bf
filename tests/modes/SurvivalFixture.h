#pragma once
// A headless survival scene per test: the real configuration and skeletons, saved state in a
// fresh folder, the scene built as the game builds it, and frames stepped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/combat/CharacterController.h"
#include "game/combat/NpcManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/GameOverPopup.h"
#include "game/modes/SurvivalManager.h"
#include "platform/engine/GameObject.h"

class SurvivalTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  void SetUp() override;
  void TearDown() override;

  // Sets the held count of a stone before Start.
  static void GiveStones(SurvivalManager::Stone stone, int amount);
  // Builds the survival scene (build index 3) and runs its first frame.
  void Start();
  void Frame(float dt = kDt);
  // Runs frames until `pred` holds or `maxSeconds` of unscaled time pass; returns whether it held.
  template <class P>
  bool RunUntil(P pred, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt) + 1; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  // A touch at pixel (x, y) (origin bottom left) that begins in the next frame and lifts after.
  void Tap(float x, float y);
  // Presses the button at an object path from the scene root; false when it is missing or not
  // pressable.
  static bool Click(const std::string& path);
  // The object at a path is active in the hierarchy.
  static bool Shown(const std::string& path);
  // Kills the player fighter as an enemy strike would (the hat cannot block) and lets the
  // controller see it.
  void KillPlayer();
  // A kill as an enemy reports it.
  void Kill(float score, int soul);

  SurvivalManager& S() { return *SurvivalManager::instance; }
  NpcManager& Waves() { return *NpcManager::instance; }
  CharacterController& Player() { return *CharacterController::player; }
  GameOverPopup& Popup();

  std::filesystem::path dir;

 private:
  int lift_ = -1;
  int nextFinger_ = 1;
};
