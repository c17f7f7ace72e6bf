#pragma once
// What an opened pack yields: stones, jades and sometimes a cosmetic item, every draw taken from
// the engine's random source. Granting pays all of it at once (each gain saves).
#include <vector>

#include "game/data/SetupManager.h"

struct PackContents {
  std::vector<int> stones;  // stones gained by stone position
  int jades = 0;
  SetupManager::Item* item = nullptr;  // the cosmetic item bought for the player, or none

  // Draws and grants the contents of `pack`; call right after a successful pack.Open().
  static PackContents Grant(const SetupManager::Pack& pack);
};
