#pragma once
// The house network's adverts: the operator's other applications, read from the cross-promotion
// file the game server serves (its "apps", each with the button picture of the promotion that
// promotes it). This game is never among them, and without the file, or with no other
// application in it, the network has nothing to show and answers every load with no fill.
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

class HouseAdverts {
 public:
  // The adverts of the file PromotionSettings::PromotionsFile names; none without one.
  static std::vector<ads::AdCreative> Build();
  // The adverts of the promotions file at `path` for the application `appId`. An unreadable
  // file gives none and a log line.
  static std::vector<ads::AdCreative> FromFile(const std::string& path, const std::string& appId);
};
