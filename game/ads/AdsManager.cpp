/*
 * Adverts are loaded ahead of time, shown on request and then replaced by fresh ones. Start
 * connects the video handlers and makes the first loads; after that, the handlers and short
 * delayed coroutines keep new adverts coming. Each show request passes through Refused, which
 * turns it down during a watched run or while play is under way. Both video services report a
 * finished video through VideoCompleted, which raises RewardedAdCompleted for whichever component
 * asked.
 */
#include "game/ads/AdsManager.h"

#include <cstdlib>

#include "game/ads/HouseAdverts.h"
#include "game/ads/UsageEvents.h"
#include "game/core/SceneLoader.h"
#include "game/modes/SurvivalManager.h"
#include "game/core/WatchMode.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/ads/VideoAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"

namespace {

using engine::Debug;

constexpr float kReloadDelay = 0.5f;
// A video that failed to load is asked for again after this long, so that a network that had
// nothing for a while does not end the offers for the rest of the run.
constexpr float kRetryAfterFailure = 30.0f;

// An unset variable and an empty one both leave the field at its default.
void Setting(const char* name, std::string& field) {
  if (const char* value = std::getenv(name); value && *value) field = value;
}

void VideoCompleted() {
  UsageEvents::Record(UsageEvents::kRewardedVideoWatched);
  AdsManager::RewardedAdCompleted.Raise();
}

// Both parameters are taken by value because the coroutine outlives the call that starts it: its
// frame keeps its own copy of `then` until the wait is over.
engine::Coroutine AfterRealtime(float seconds, std::function<void()> then) {
  co_await engine::WaitForSecondsRealtime(seconds);
  then();
}

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::Awake() {
  // A rejected duplicate stops here, before it can read settings or install the scene loader's
  // hook.
  if (!engine::ClaimSingleInstance(adcontrol, *this, gameObject())) return;
  Setting("DRAVO_AD_INTERSTITIAL_ID", INTERSTITITALID);
  Setting("DRAVO_AD_REWARDED_ID", REWARDEDID);
  Setting("DRAVO_AD_INTERSTITIAL_AUTO_ID", INTERSTITITALID_AUTO);
  Setting("DRAVO_AD_GAME_ID", gameId);
  Setting("DRAVO_AD_PLACEMENT_ID", placementId);
  if (const char* test = std::getenv("DRAVO_ADS_TEST"); test && std::string(test) == "1") isTest = true;
  SceneLoader::holdSwitch = [] { return AdvertShowing(); };
}

void AdsManager::OnDestroy() {
  // The hook and the video object are shared by the whole process, so only the instance that owns
  // them may clear them; a duplicate leaves them alone.
  if (adcontrol.get() != this) return;
  adcontrol = nullptr;
  SceneLoader::holdSwitch = nullptr;
  ads::RewardBasedVideoAd::Instance().Reset();
}

void AdsManager::Start() {
  if (adcontrol.get() != this) return;
  // Events of earlier runs still queued start on their way with the first scene.
  analytics::Analytics::Start();
  if (ads::HouseAdNetwork::Creatives().empty()) ads::HouseAdNetwork::SetCreatives(HouseAdverts::Build());
  // The handlers go in before the first request, so that a failure of that very load already leads
  // to a retry.
  SubscribeVideoEvents();
  RequestRewardBasedVideo();
  if (ads::VideoAds::IsSupported()) ads::VideoAds::Initialize(gameId, false);
  interstitial = NewInterstitial(INTERSTITITALID, "game-over");
  interstitial_auto = NewInterstitial(INTERSTITITALID_AUTO, "automatic");
}

std::unique_ptr<ads::InterstitialAd> AdsManager::NewInterstitial(const std::string& adUnitId, const char* label) {
  auto ad = std::make_unique<ads::InterstitialAd>(adUnitId);
  // The handler outlives this call, so it keeps the label as its own string. A failed load is only
  // logged here; the next attempt comes when the interstitial is next replaced.
  const std::string name = label;
  ad->OnAdFailedToLoad = [name](const std::string& message) {
    Debug::LogDetail("the " + name + " interstitial failed to load: " + message);
  };
  ad->OnAdOpening = [] { UsageEvents::Record(UsageEvents::kInterstitialShown); };
  ad->LoadAd(ads::AdRequest{});
  return ad;
}

void AdsManager::SubscribeVideoEvents() {
  auto& video = ads::RewardBasedVideoAd::Instance();
  video.OnAdLoaded = [] { Debug::LogDetail("HandleRewardBasedVideoLoaded event received"); };
  engine::Ref<AdsManager> self(this);
  video.OnAdFailedToLoad = [self](const std::string& message) {
    Debug::LogDetail("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    // The component is checked twice, now and again after the 30 seconds, since it may be
    // destroyed during the wait. Each further failure schedules one more try, so requests go on at
    // that pace until a load succeeds.
    if (AdsManager* ads = self.get())
      ads->StartCoroutine(AfterRealtime(kRetryAfterFailure, [self] {
        if (self) self->RequestRewardBasedVideo();
      }));
  };
  video.OnAdOpening = [] { Debug::LogDetail("HandleRewardBasedVideoOpened event received"); };
  video.OnAdStarted = [] { Debug::LogDetail("HandleRewardBasedVideoStarted event received"); };
  video.OnAdRewarded = [self] {
    VideoCompleted();
    if (self) self->RequestRewardBasedVideo();
  };
  video.OnAdClosed = [self] {
    Debug::LogDetail("HandleRewardBasedVideoClosed event received");
    // A video left before its end is used up too: without a new one, and without the second
    // service, no video would ever be offered again in this run.
    if (self) self->RequestRewardBasedVideo();
  };
  video.OnAdLeavingApplication = [] { Debug::LogDetail("HandleRewardBasedVideoLeftApplication event received"); };
}

void AdsManager::RequestRewardBasedVideo() { ads::RewardBasedVideoAd::Instance().LoadAd(ads::AdRequest{}, REWARDEDID); }

// Returns true when the advert must not show, and logs the reason. Callers test it last or just
// before showing, so the log line appears only for a request that would otherwise have gone ahead.
bool AdsManager::Refused(const char* what) const {
  if (WatchMode::Active()) {
    Debug::Log(std::string("adverts: ") + what + " refused: a recorded run is being watched");
    return true;
  }
  if (!PlayInProgress()) return false;
  Debug::LogWarning(std::string("adverts: ") + what + " refused: play is under way");
  return true;
}

void AdsManager::ShowInterstitialAd() {
  if (isTest) return;
  // Odd game overs prepare and even ones show: the first makes num 1 and loads a new interstitial
  // half a second later, the second makes it 2, resets it to 0 and shows. The reset comes before
  // the refusal check, so a refused show is not made up at the next game over; the count starts
  // again.
  if (++num >= 2) {
    num = 0;
    if (!Refused("the game-over interstitial") && interstitial) interstitial->Show();
    return;
  }
  StartCoroutine(AfterRealtime(kReloadDelay, [self = engine::Ref<AdsManager>(this)] {
    if (self) self->ReloadInterstitial();
  }));
}

void AdsManager::ReloadInterstitial() { interstitial = NewInterstitial(INTERSTITITALID, "game-over"); }

void AdsManager::ShowAutoInterstitialAd() {
  // Test mode shows no advert at all, this one included.
  if (isTest || Refused("the automatic interstitial")) return;
  // No count is kept here, unlike the game-over interstitial: each accepted call shows the advert
  // and schedules its replacement.
  if (interstitial_auto) interstitial_auto->Show();
  StartCoroutine(AfterRealtime(kReloadDelay, [self = engine::Ref<AdsManager>(this)] {
    if (self) self->ReloadAutoInterstitial();
  }));
}

void AdsManager::ReloadAutoInterstitial() { interstitial_auto = NewInterstitial(INTERSTITITALID_AUTO, "automatic"); }

bool AdsManager::IsLoadedVideo() {
  if (isTest) return true;
  if (ads::RewardBasedVideoAd::Instance().IsLoaded()) return true;
  if (ads::VideoAds::IsReady(placementId)) {
    // The fallback service can serve this offer, but the preferred one is asked again too, so it
    // may have a video by the time the player accepts.
    RequestRewardBasedVideo();
    return true;
  }
  return false;
}

void AdsManager::ShowRewardedAd() {
  if (isTest || Refused("the rewarded video")) return;
  auto& video = ads::RewardBasedVideoAd::Instance();
  if (video.IsLoaded()) {
    video.Show();
    return;
  }
  // This load is for a later offer; the present call goes on to the fallback service. If that has
  // nothing ready either, the call ends without raising RewardedAdCompleted, and the caller is not
  // told.
  RequestRewardBasedVideo();
  if (!ads::VideoAds::IsReady(placementId)) return;
  // Only Finished leads to VideoCompleted, so a failed or skipped video pays nothing. The callback
  // captures nothing and therefore does not depend on this component still existing.
  ads::VideoAds::Show(placementId, {[](ads::ShowResult result) {
    switch (result) {
      case ads::ShowResult::Failed: Debug::LogError("Video failed to show"); return;
      case ads::ShowResult::Skipped: Debug::LogWarning("The player skipped the video - DO NOT REWARD!"); return;
      case ads::ShowResult::Finished:
        Debug::Log("Reward the player");
        VideoCompleted();
        return;
    }
  }});
}

void AdsManager::HoldAdverts(engine::Component& holder) {
  // Dropping an earlier entry first keeps a holder in the list at most once. Holds do not nest:
  // after two calls by the same holder, one ReleaseAdverts ends its hold.
  ReleaseAdverts(holder);
  holders_.emplace_back(&holder);
}

void AdsManager::ReleaseAdverts(engine::Component& holder) {
  std::erase_if(holders_, [&](const engine::Ref<engine::Component>& h) { return !h || h.get() == &holder; });
}

bool AdsManager::PlayInProgress() {
  // Holders destroyed without releasing are dropped first; otherwise a leftover entry would block
  // adverts for the rest of the run.
  std::erase_if(holders_, [](const engine::Ref<engine::Component>& h) { return !h; });
  if (!holders_.empty()) return true;
  const SurvivalManager* survival = SurvivalManager::instance.get();
  return survival && !survival->gameOver();
}

bool AdsManager::AdvertShowing() { return ads::HouseAdNetwork::Showing(); }
