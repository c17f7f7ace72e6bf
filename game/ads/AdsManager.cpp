#include "game/ads/AdsManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

void AdsManager::Awake() {
  if (adcontrol && adcontrol.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  adcontrol = this;
  gameObject().DontDestroyOnLoad();
}

void AdsManager::ShowInterstitialAd() {}
void AdsManager::ShowAutoInterstitialAd() {}
bool AdsManager::IsLoadedVideo() const { return false; }
void AdsManager::ShowRewardedAd() { engine::Debug::LogWarning("AdsManager: no rewarded video is available"); }
