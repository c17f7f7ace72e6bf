#pragma once
// How the fighter's animations are named after its weapon: the weapon type of a sub-category
// ("Sword"), and the fighting idle of a weapon item ("SwordIdle0").
#include <string>

#include "game/data/SetupManager.h"

class WeaponAnimations {
 public:
  // "Fist", "Dagger", "Sword", "Axe", "Polearm" for 0 to 4; "" otherwise.
  static std::string TypeName(int subCategory);
  static std::string IdleName(const SetupManager::Item& weapon) { return TypeName(weapon.subCategory) + "Idle0"; }
};
