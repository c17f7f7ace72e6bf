/*
 * Keeps the load and show state of one shared video and passes the network's answers to its
 * handlers. LoadAd leads to `loaded_`, and Show uses it up through HouseAdNetwork::Play. Each
 * callback carries the generation it was made in and does nothing once Reset has moved that on.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/Log.h"

namespace ads {
namespace {

void Raise(const std::function<void()>& event) {
  if (event) event();
}

}  // namespace

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  // Lives until the program ends, which lets the callbacks hold a plain `this`.
  static RewardBasedVideoAd video;
  return video;
}

bool RewardBasedVideoAd::IsLoaded() const { return loaded_; }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  if (loading_ || loaded_) return;
  loading_ = true;
  const unsigned generation = generation_;
  HouseAdNetwork::Load(adUnitId, [this, generation](const std::string& error) {
    // A stale answer must not touch the flags either: they may belong to a load started after the
    // Reset.
    if (generation != generation_) return;
    loading_ = false;
    loaded_ = error.empty();
    if (loaded_) Raise(OnAdLoaded);
    else if (OnAdFailedToLoad) OnAdFailedToLoad(error);
  });
}

void RewardBasedVideoAd::Show() {
  if (!loaded_) {
    engine::Debug::LogWarning("the rewarded video is not loaded; nothing is shown");
    return;
  }
  const unsigned generation = generation_;
  // If Show runs in generation 0 and Reset makes it 1, the later events of that showing reach no
  // handler.
  auto live = [this, generation] { return generation == generation_; };
  HouseAdNetwork::Playback playback;
  playback.format = AdFormat::RewardedVideo;
  playback.opened = [this, live] {
    if (!live()) return;
    Raise(OnAdOpening);
    Raise(OnAdStarted);
  };
  playback.rewarded = [this, live] {
    if (live()) Raise(OnAdRewarded);
  };
  playback.closed = [this, live](bool) {
    if (live()) Raise(OnAdClosed);
  };
  // One showing per load; cleared first so that a handler of the showing may load the next.
  loaded_ = false;
  std::string error;
  if (!HouseAdNetwork::Play(std::move(playback), error)) {
    // Play refused before raising any event, so the video stays available for another Show.
    loaded_ = true;
    engine::Debug::LogWarning("the rewarded video cannot show: " + error);
  }
}

void RewardBasedVideoAd::Reset() {
  // Dropping the handlers alone would not be enough: an old answer could still set `loaded_`.
  ++generation_;
  loading_ = loaded_ = false;
  OnAdLoaded = OnAdOpening = OnAdStarted = OnAdRewarded = OnAdClosed = OnAdLeavingApplication = nullptr;
  OnAdFailedToLoad = nullptr;
}

}  // namespace ads
