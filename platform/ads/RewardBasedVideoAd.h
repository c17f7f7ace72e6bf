#pragma once
// The shared rewarded video of the advertising service: load one for an ad unit, ask whether it
// is loaded, show it. Its events arrive from the frame loop: loaded, failed to load (with the
// network's message), opening, started, rewarded (the video ran to its end: pay now), closed and
// leaving the application (the house adverts never lead out of the game, so never raised here).
#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace ads {

class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const;
  // Shows the loaded video; one that has not loaded is said in the log and nothing shows.
  void Show();

  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdStarted;
  std::function<void()> OnAdRewarded;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

  // Forgets the loaded video and every handler (tests).
  void Reset();

 private:
  RewardBasedVideoAd() = default;
  bool loading_ = false;
  bool loaded_ = false;
  unsigned generation_ = 0;  // a Reset drops the answers of earlier loads
};

}  // namespace ads
