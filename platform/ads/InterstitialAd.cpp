/*
 * Turns the network's answers into the events of one advert object, through a small state block
 * that the callbacks reach by weak pointer. LoadAd marks the load as pending, its answer sets
 * `loaded`, and Show uses that up. Callbacks can therefore outlive the object without touching it.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/Log.h"

namespace ads {

// A callback's lock can keep this block alive while the advert is being destroyed, so `owner` is
// cleared by the destructor and checked before use.
struct InterstitialAd::State {
  InterstitialAd* owner;
  std::string adUnitId;
  bool loading = false;
  bool loaded = false;
};

InterstitialAd::InterstitialAd(std::string adUnitId) : state_(std::make_shared<State>(State{this, std::move(adUnitId)})) {}

InterstitialAd::~InterstitialAd() { state_->owner = nullptr; }

const std::string& InterstitialAd::adUnitId() const { return state_->adUnitId; }

bool InterstitialAd::IsLoaded() const { return state_->loaded; }

void InterstitialAd::LoadAd(const AdRequest&) {
  // A repeated call adds no second load and gets no answer of its own.
  if (state_->loading || state_->loaded) return;
  state_->loading = true;
  std::weak_ptr<State> weak = state_;
  HouseAdNetwork::Load(state_->adUnitId, [weak](const std::string& error) {
    auto state = weak.lock();
    if (!state) return;
    // The flags are settled before the handlers run, so OnAdLoaded may call Show and
    // OnAdFailedToLoad may call LoadAd.
    state->loading = false;
    state->loaded = error.empty();
    InterstitialAd* ad = state->owner;
    if (!ad) return;
    if (error.empty()) {
      if (ad->OnAdLoaded) ad->OnAdLoaded();
    } else if (ad->OnAdFailedToLoad) {
      ad->OnAdFailedToLoad(error);
    }
  });
}

void InterstitialAd::Show() {
  if (!state_->loaded) {
    engine::Debug::LogWarning("interstitial " + state_->adUnitId + " is not loaded; nothing is shown");
    return;
  }
  std::weak_ptr<State> weak = state_;
  // Takes a pointer to the member, so the handler is looked up when the event happens and may be
  // assigned after Show.
  auto call = [weak](std::function<void()> InterstitialAd::*event) {
    auto state = weak.lock();
    if (state && state->owner && state->owner->*event) (state->owner->*event)();
  };
  HouseAdNetwork::Playback playback;
  playback.format = AdFormat::Interstitial;
  playback.opened = [call] { call(&InterstitialAd::OnAdOpening); };
  playback.closed = [call](bool) { call(&InterstitialAd::OnAdClosed); };
  // Cleared before Play, which runs the opening handler itself; a LoadAd made there would
  // otherwise be ignored.
  state_->loaded = false;  // one showing per load
  std::string error;
  if (!HouseAdNetwork::Play(std::move(playback), error)) {
    // A refused Play has raised no event, so the load can be used again.
    state_->loaded = true;
    engine::Debug::LogWarning("interstitial " + state_->adUnitId + " cannot show: " + error);
  }
}

}  // namespace ads
