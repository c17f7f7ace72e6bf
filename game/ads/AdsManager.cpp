#include "game/ads/AdsManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"

void AdsManager::Awake() {
  engine::ClaimSingleInstance(adcontrol, *this, gameObject());
}

void AdsManager::ShowInterstitialAd() {}
void AdsManager::ShowAutoInterstitialAd() {}
bool AdsManager::IsLoadedVideo() const { return false; }
void AdsManager::ShowRewardedAd() { engine::Debug::LogWarning("AdsManager: no rewarded video is available"); }
