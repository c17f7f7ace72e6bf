#pragma once
// The view of the house network's adverts: a component that draws the advert that is showing
// over everything else, full screen. The network tells it when an advert opens, every frame
// while it shows, and when it goes; its skip and close buttons answer through
// HouseAdNetwork::Skip and HouseAdNetwork::Close. Without a presenter an advert still plays
// (unseen) and must be closed through the network (tests do so).
#include "platform/ads/AdTypes.h"
#include "platform/engine/Component.h"

namespace ads {

// What the panel shows at one moment.
struct AdView {
  AdFormat format = AdFormat::Interstitial;
  AdCreative creative;
  float remaining = 0;     // seconds of the video still to watch (0 for an interstitial)
  float closeIn = 0;       // seconds until the close button appears (0: it is there)
  bool canSkip = false;    // a video that may be left before its end
  bool canClose = false;
  bool rewardEarned = false;
};

class AdPresenter : public engine::Component {
 public:
  // An advert opens: draw it, on top of everything.
  virtual void ShowAdvert(const AdView& view) = 0;
  // Once a frame while it shows, after the network's clock has moved.
  virtual void RefreshAdvert(const AdView& view) = 0;
  // The advert has ended: take it away.
  virtual void HideAdvert() = 0;
};

}  // namespace ads
