#pragma once
// Names every animation of the fight that depends on the weapon or the combo position: the
// player's four-strike combo (restarted after a pause), the reaction each strike causes, and the
// struck animations of player and enemies, varied without repeating the last one.
#include <array>
#include <string>
#include <vector>

#include "game/combat/HitAnimationInfo.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ComboManager : public engine::Component {
 public:
  static constexpr double comboResetTime = 10.0;
  static inline engine::Ref<ComboManager> instance;

  // Struck-animation variants per reaction kind; each must be at least 2.
  std::array<int, 3> gotHitTypeCounts{3, 2, 2};
  std::vector<std::vector<HitAnimationInfo>> combos;
  int currentComboIndex = 0;
  int currentHitIndex = 0;
  double lastHitTime = 0;
  std::array<int, 3> lastGotHitIndex{0, 0, 0};

  void Awake() override;
  void OnDestroy() override;
  // Refuses variant counts below 2 (one error line each, the default count instead), then builds
  // the combo of the equipped weapon.
  void Start() override;

  // The weapon type name of a sub-category ("Sword"), "" outside 0..4.
  static std::string GetTypeString(int subCategory);
  // "Side", "Up", "Down"; "" for any other code.
  static std::string GetGotHitTypeString(int typeCode);
  // The reaction kinds of strikes 1..4 for a weapon sub-category.
  static std::array<int, 4> GetComboTypes(int subCategory);

  // Advances the shared combo counter and names the strike: the combo's own strike when `cat`
  // is empty, else cat + "Attack0_" + position.
  std::string GetHitString(const std::string& cat = "");
  void StartNewCombo();
  // The reaction kind of the latest strike (drives the camera kick).
  int GetMovementType() const;
  // A struck animation for the player (ty: 0 plain, 1 blinker, 2 brute attacker) or an enemy.
  // A variant count below 2 cannot vary: logs one line and answers variant 0.
  std::string GetGotHitString(bool isPlayer, int ty);
  // The idle of the equipped weapon, read now.
  std::string GetIdleString() const;
  std::string GetIdleString(const SetupManager::Item& item) const;
  // Appends a combo; one without strikes or with a reaction kind outside 0..2 is refused (one error
  // line, combos unchanged).
  void AddNewCombo(std::vector<HitAnimationInfo> combo);
  // Builds the single combo of a weapon sub-category (Start does it for the equipped weapon).
  void BuildCombo(int subCategory);

 private:
  const HitAnimationInfo* CurrentHit() const;
  void RefuseBadCounts();
};
