#pragma once
// One strike of a combo: its animation and the reaction it causes (0 sideways, 1 up, 2 down).
#include <string>
#include <utility>

struct HitAnimationInfo {
  std::string hitString;
  int gotHitType = 0;
  HitAnimationInfo(std::string hit, int gotHit) : hitString(std::move(hit)), gotHitType(gotHit) {}
};
