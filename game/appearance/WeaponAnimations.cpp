/*
 * Maps a weapon's sub-category number to the word that begins its animation names.
 */
#include "game/appearance/WeaponAnimations.h"

std::string WeaponAnimations::TypeName(int subCategory) {
  switch (subCategory) {
    case 0: return "Fist";
    case 1: return "Dagger";
    case 2: return "Sword";
    case 3: return "Axe";
    case 4: return "Polearm";
    default: return "";
  }
}
