#pragma once
// The game's two advertising services: the mobile ads service (the game-over and automatic
// interstitials, and the preferred rewarded video) and the video ads service (the fallback
// source of rewarded videos). One per process. RewardedAdCompleted is raised once for every
// video watched to its end; the component that asked for the video pays.
//
// No advert ever covers play: while a survival fight runs, or while a component holds adverts
// back (HoldAdverts: a duel's countdown), every advert request is refused with a log line, and a
// scene load waits, fully covered, until a showing advert has been closed. In test mode nothing
// is ever shown and nothing paid, though a video counts as available (so the offers appear).
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdEvent.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AdsManager : public engine::Component {
 public:
  static inline engine::Ref<AdsManager> adcontrol;

  // Test mode; the setting DRAVO_ADS_TEST=1 switches it on too.
  bool isTest = false;
  int num = 0;  // game overs towards the next interstitial

  // The advertiser's settings: ad unit ids of the mobile ads service, the video ads service's
  // game id and rewarded placement. Each is read from its setting (DRAVO_AD_INTERSTITIAL_ID,
  // DRAVO_AD_REWARDED_ID, DRAVO_AD_INTERSTITIAL_AUTO_ID, DRAVO_AD_GAME_ID,
  // DRAVO_AD_PLACEMENT_ID) when set, else the house network's own ids.
  std::string INTERSTITITALID = "house-interstitial-gameover";
  std::string REWARDEDID = "house-rewarded";
  std::string INTERSTITITALID_AUTO = "house-interstitial-auto";
  std::string gameId = "house-video";
  std::string placementId = "rewardedVideo";

  std::unique_ptr<ads::InterstitialAd> interstitial;
  std::unique_ptr<ads::InterstitialAd> interstitial_auto;

  // Raised once per video watched to the end.
  static inline AdEvent RewardedAdCompleted;

  AdsManager();
  ~AdsManager() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The game-over cadence: shows the interstitial at every second game over.
  void ShowInterstitialAd();
  // The interstitial before the survival and items loads; the load waits until it is closed.
  void ShowAutoInterstitialAd();
  // A rewarded video can be shown now.
  bool IsLoadedVideo();
  // Shows a rewarded video from whichever service has one.
  void ShowRewardedAd();

  // Keeps adverts away while `holder` is alive and has not released them.
  static void HoldAdverts(engine::Component& holder);
  static void ReleaseAdverts(engine::Component& holder);
  // Play is under way (a survival fight, or a holder): no advert may show now.
  static bool PlayInProgress();
  // An advert covers the screen now.
  static bool AdvertShowing();

 private:
  void RequestRewardBasedVideo();
  void SubscribeVideoEvents();
  void ReloadInterstitial();
  void ReloadAutoInterstitial();
  static std::unique_ptr<ads::InterstitialAd> NewInterstitial(const std::string& adUnitId, const char* label);
  bool Refused(const char* what) const;
  static inline std::vector<engine::Ref<engine::Component>> holders_;
};
