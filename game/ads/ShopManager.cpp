#include "game/ads/ShopManager.h"

#include "game/ads/AdsManager.h"
#include "platform/engine/GameObject.h"

namespace {

engine::GameObject& Shop(engine::Component& manager) {
  engine::Transform* parent = manager.transform().parent();
  return parent ? parent->gameObject() : manager.gameObject();
}

}  // namespace

void ShopManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&Shop(*this));
    return;
  }
  instance = this;
}

void ShopManager::Start() {
  if (instance.get() == this) Shop(*this).DontDestroyOnLoad();
}

void ShopManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ShopManager::OpenShop() {
  if (instance && instance->popup) instance->popup->Open();
}

void ShopManager::BuyProductID(int index) {
  if (index != 0 || !AdsManager::adcontrol || !AdsManager::adcontrol->IsLoadedVideo()) return;
  indexads = 1;
  AdsManager::adcontrol->ShowRewardedAd();
}
