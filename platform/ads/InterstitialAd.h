#pragma once
// A full-screen advert for one ad unit: load it, then show it once. Every answer arrives from
// the frame loop, on the main thread. An advert object that is destroyed hears nothing more; an
// advert already on the screen stays there until the player closes it.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace ads {

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // Asks the network for an advert; OnAdLoaded or OnAdFailedToLoad answers.
  void LoadAd(const AdRequest& request);
  // An advert has loaded and not been shown yet.
  bool IsLoaded() const;
  // Shows the loaded advert over everything; one that has not loaded is said in the log and
  // nothing shows (an advert never pops up later, over whatever the player is doing by then).
  void Show();
  const std::string& adUnitId() const;

  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace ads
