#pragma once
// Puts equipment onto a fighter's skeleton. This first cut covers what the fight needs: showing
// and hiding the equipped hat and weapon, and losing them when struck.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"

class Dresser : public engine::Component {
 public:
  static constexpr const char* kHatSlot = "Hat";
  static constexpr const char* kEmptyHat = "hat0";
  static constexpr const char* kBareSkin = "default";

  // The fighter's skeleton and animation state.
  engine::Ref<skeleton::SkeletonAnimation> anim;
  // Shows the equipped hat and weapon on start (the fighting figure).
  bool dressOnStart = false;

  void Start() override;

  // Shows the equipped hat (none for the empty hat) or clears the hat slot.
  void SetHatVisible(bool visible);
  // Shows the equipped weapon's skin, or takes every weapon attachment off and goes bare.
  void SetWeaponVisible(bool visible);
  // Hides hat and weapon (the fighter lost them).
  void DropItems();
  // Hides the hat only.
  void DropHat();

  // Clears the weapon slots and returns to the bare skin.
  void UndressWeapon();
  void UndressHat();

 private:
  skeleton::Skeleton* Target();
  // The equipped item id of a category, or "" before the game data is loaded.
  static std::string EquippedId(int category);
};
