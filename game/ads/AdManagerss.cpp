#include "game/ads/AdManagerss.h"

#include "game/ads/AdsManager.h"
#include "platform/engine/GameObject.h"

void AdManagerss::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void AdManagerss::Gameover() {
  if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
}

void AdManagerss::ShowRewardedVideo() {
  if (!AdsManager::adcontrol || !AdsManager::adcontrol->IsLoadedVideo()) return;
  if (instance) instance->indexads = 1;
  AdsManager::adcontrol->ShowRewardedAd();
}
