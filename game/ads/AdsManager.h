#pragma once
// Interstitial adverts and rewarded videos. Until an advertising service is built in, no advert
// ever loads: nothing is shown and no video counts as available, so nothing is ever paid.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AdsManager : public engine::Component {
 public:
  static inline engine::Ref<AdsManager> adcontrol;
  bool isTest = false;
  int num = 0;

  void Awake() override;
  // The game-over interstitial, every second game over.
  void ShowInterstitialAd();
  // The interstitial before the survival and items loads.
  void ShowAutoInterstitialAd();
  // A rewarded video can be shown now.
  bool IsLoadedVideo() const;
  // Shows a rewarded video; a completed one raises the completion handlers.
  void ShowRewardedAd();

  // Raised once per video watched to the end.
  static inline std::function<void()> RewardedAdCompleted;
};
