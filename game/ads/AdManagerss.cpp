#include "game/ads/AdManagerss.h"

#include "game/ads/AdsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SingleInstance.h"

void AdManagerss::Awake() {
  engine::ClaimSingleInstance(instance, *this, gameObject());
}

void AdManagerss::Gameover() {
  if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
}

void AdManagerss::ShowRewardedVideo() {
  if (!AdsManager::adcontrol || !AdsManager::adcontrol->IsLoadedVideo()) return;
  if (instance) instance->indexads = 1;
  AdsManager::adcontrol->ShowRewardedAd();
}
