#pragma once
// The game-over advert cadence and the double-souls video of the survival game-over popup and
// the duel results. One per process. The reward is paid only to a video this component asked
// for, and only while the screen that asked is still up (a scene load resets the amount).
#include "game/ads/AdEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AdManagerss : public engine::Component {
 public:
  static inline engine::Ref<AdManagerss> instance;
  int indexads = 0;  // 1 while a double-souls video is pending

  void Awake() override;
  void OnDestroy() override;
  // A game over happened (survival or duel): the interstitial cadence.
  static void Gameover();
  // Asks for the double-souls video after the screen set SetupManager::doubledSoulAmount; does
  // nothing when no video can be shown.
  static void ShowRewardedVideo();
  // A video was watched to its end: pays SetupManager::doubledSoulAmount if this component
  // asked for it, saved before the reward popup shows it.
  void RewardedVideoCompleted();

 private:
  // Subscribed for the component's whole life, not only while its object is active: a reward
  // earned while the asking screen is hidden is still paid.
  void Subscribe();
  void Unsubscribe();
  AdEvent::Handle subscription_ = 0;
};
