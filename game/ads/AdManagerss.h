#pragma once
// The game-over advert cadence and the double-souls video.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AdManagerss : public engine::Component {
 public:
  static inline engine::Ref<AdManagerss> instance;
  int indexads = 0;  // 1 while a double-souls video is pending

  void Awake() override;
  // A game over happened: the interstitial cadence.
  static void Gameover();
  // Asks for the double-souls video after the screen set SetupManager::doubledSoulAmount.
  static void ShowRewardedVideo();
};
