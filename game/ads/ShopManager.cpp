#include "game/ads/ShopManager.h"

#include "game/ads/AdsManager.h"
#include "platform/engine/GameObject.h"

void ShopManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
}

void ShopManager::OpenShop() {
  if (instance && instance->popup) instance->popup->Open();
}

void ShopManager::BuyProductID(int index) {
  if (index != 0 || !AdsManager::adcontrol || !AdsManager::adcontrol->IsLoadedVideo()) return;
  indexads = 1;
  AdsManager::adcontrol->ShowRewardedAd();
}
