/*
 * A double-souls video passes through here in two halves. ShowRewardedVideo marks the request in
 * indexads and starts the video; later RewardedAdCompleted calls RewardedVideoCompleted, which
 * pays SetupManager::doubledSoulAmount and clears the mark. The event carries no argument to tell
 * whose video ended, so a completion that finds the mark unset is ignored.
 */
#include "game/ads/AdManagerss.h"

#include "game/ads/AdsManager.h"
#include "game/ads/ShopManager.h"
#include "game/ads/UsageEvents.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/SurvivalManager.h"
#include "game/online/GotRewardPopup.h"
#include "game/core/WatchMode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"

namespace {

constexpr int kDoubledSoulsReward = 102;

}  // namespace

void AdManagerss::Awake() {
  if (engine::ClaimSingleInstance(instance, *this, gameObject())) Subscribe();
}

void AdManagerss::Subscribe() {
  // AdEvent numbers its handles from 1, so 0 can mean "not subscribed". A second Add would
  // overwrite the first handle and leave that handler impossible to remove.
  if (instance.get() != this || subscription_) return;
  engine::Ref<AdManagerss> self(this);
  subscription_ = AdsManager::RewardedAdCompleted.Add([self] {
    if (self) self->RewardedVideoCompleted();
  });
}

void AdManagerss::Unsubscribe() {
  if (!subscription_) return;
  AdsManager::RewardedAdCompleted.Remove(subscription_);
  subscription_ = 0;
}

void AdManagerss::OnDestroy() {
  Unsubscribe();
  // A duplicate that lost the claim in Awake is destroyed too, and must not clear the reference to
  // the surviving one.
  if (instance.get() == this) instance = nullptr;
}

void AdManagerss::Gameover() {
  if (WatchMode::Active()) return;
  UsageEvents::Record(UsageEvents::kGameOver);
  if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
}

void AdManagerss::ShowRewardedVideo() {
  if (WatchMode::Active()) return;
  AdsManager* ads = AdsManager::adcontrol.get();
  if (!ads || !ads->IsLoadedVideo()) return;
  if (instance) instance->indexads = 1;
  // Only the latest asker is waiting: the shop's video, if one was left unfinished, pays nothing
  // for this one.
  if (ShopManager* shop = ShopManager::instance.get()) shop->indexads = 0;
  ads->ShowRewardedAd();
}

void AdManagerss::RewardedVideoCompleted() {
  if (indexads != 1) return;
  const int amount = SetupManager::doubledSoulAmount;
  if (amount > 0) {
    EconomyManager& wallet = EconomyManager::GetInstance();
    wallet.GainSoul(amount);
    // Saved before anything shows it: a game closed right after the video keeps the souls.
    wallet.SaveSouls();
    if (GotRewardPopup* popup = GotRewardPopup::instance.get()) {
      popup->SetReward(false, kDoubledSoulsReward, amount);
      popup->Open();
    } else {
      engine::Debug::LogWarning("double souls: no reward popup in this scene; " + std::to_string(amount) +
                                " souls paid without a notice");
    }
    if (SurvivalManager* survival = SurvivalManager::instance.get()) survival->soulsGained += amount;
    // With the amount back at 0, the same souls cannot be paid again: after 40 are paid, a further
    // completion finds nothing above zero.
    SetupManager::doubledSoulAmount = 0;
  }
  indexads = 0;
}
