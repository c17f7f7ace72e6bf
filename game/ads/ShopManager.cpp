/*
 * Keeps one shop alive across scenes and pays jades for its video. BuyProductID marks the request
 * in `indexads` and starts the video through AdsManager; the completion event brings control back
 * to RewardedVideoCompleted, which pays only if the mark is still set. AdManagerss clears that
 * mark when it asks for a video of its own.
 */
#include "game/ads/ShopManager.h"

#include "game/ads/AdManagerss.h"
#include "game/ads/AdsManager.h"
#include "game/ads/UsageEvents.h"
#include "game/data/EconomyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {

// The shop is the parent object, or the manager's own object when it has no parent.
engine::GameObject& Shop(engine::Component& manager) {
  engine::Transform* parent = manager.transform().parent();
  return parent ? parent->gameObject() : manager.gameObject();
}

}  // namespace

void ShopManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&Shop(*this));
    // Returns before subscribing, so the copy never hears of a video.
    return;
  }
  instance = this;
  Subscribe();
}

void ShopManager::Start() {
  // The check keeps a rejected copy from being carried into the next scene.
  if (instance.get() == this) Shop(*this).DontDestroyOnLoad();
}

void ShopManager::Subscribe() {
  if (instance.get() != this || subscription_) return;
  engine::Ref<ShopManager> self(this);
  subscription_ = AdsManager::RewardedAdCompleted.Add([self] {
    if (self) self->RewardedVideoCompleted();
  });
}

void ShopManager::Unsubscribe() {
  if (!subscription_) return;
  AdsManager::RewardedAdCompleted.Remove(subscription_);
  subscription_ = 0;
}

void ShopManager::OnDestroy() {
  Unsubscribe();
  if (instance.get() == this) instance = nullptr;
}

void ShopManager::OpenShop() {
  if (instance && instance->popup) {
    instance->popup->Open();
    UsageEvents::Record(UsageEvents::kShopOpened);
  } else engine::Debug::LogWarning("shop: this scene has no shop to open");
}

bool ShopManager::IsShopOpen() { return instance && instance->popup && instance->popup->isOpen; }

void ShopManager::BuyProductID(int index) {
  if (index != kFreeJadesProduct) {
    engine::Debug::LogWarning("shop: no product " + std::to_string(index));
    return;
  }
  AdsManager* ads = AdsManager::adcontrol.get();
  if (!ads || !ads->IsLoadedVideo()) return;
  // Set only once a video is known to be available; a failed attempt leaves the marks of both
  // askers as they were.
  indexads = 1;
  // Only the latest asker is waiting: an unfinished double-souls video pays nothing for this one.
  if (AdManagerss* doubler = AdManagerss::instance.get()) doubler->indexads = 0;
  ads->ShowRewardedAd();
}

void ShopManager::RewardedVideoCompleted() {
  if (indexads != 1) return;
  EconomyManager::GetInstance().GainJade(kFreeJadesAmount);
  // Clearing the mark makes each request pay once: 35 jades become 55, and a further completion
  // adds nothing until the player asks again.
  indexads = 0;
}
