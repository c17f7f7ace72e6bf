#pragma once
// The game's own adverts, shown by the house advertising network: its modes, its weapons and its
// packs, each with a picture from the game's art and translated texts.
#include <vector>

#include "platform/ads/AdTypes.h"

class HouseAdverts {
 public:
  static std::vector<ads::AdCreative> Build();
};
