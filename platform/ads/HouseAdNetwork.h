#pragma once
// The game's own advertising network: it answers the loads of every advert object with the
// house adverts the game registered, and plays one advert at a time through the presenter, in
// real time (adverts run while the game is paused). It is what the interstitials, the rewarded
// video and the video service stand on here; a phone build puts a vendor's network behind the
// same advert objects instead.
//
// A load answers after `loadSeconds`; it fails when the network is set not to fill, when no
// house advert is registered or when the ad unit id is empty. An interstitial offers its close
// button after `closeAfterSeconds`. A video offers its skip button after `skipAfterSeconds`,
// earns its reward when its `videoSeconds` have run and then offers the close button.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdPresenter.h"
#include "platform/ads/AdTypes.h"
#include "platform/engine/Ref.h"

namespace ads {

struct HouseAdSettings {
  float loadSeconds = 1.0f;
  bool fill = true;
  float closeAfterSeconds = 3.0f;
  float videoSeconds = 15.0f;
  float skipAfterSeconds = 5.0f;
  bool videoServiceSupported = true;

  // The defaults (filling as SetFillByDefault says, at first not), changed by DRAVO_ADS_FILL (0 or 1), DRAVO_ADS_LOAD_SECONDS,
  // DRAVO_ADS_CLOSE_SECONDS, DRAVO_ADS_VIDEO_SECONDS and DRAVO_ADS_SKIP_SECONDS; a value that
  // does not read is said in the log and the default stays.
  static HouseAdSettings FromEnvironment();
};

class HouseAdNetwork {
 public:
  // How a played advert went, for the advert object that asked.
  struct Playback {
    AdFormat format = AdFormat::Interstitial;
    std::function<void()> opened;    // on screen
    std::function<void()> rewarded;  // a video ran to its end (before the close button)
    // Gone from the screen: `finished` when a video ran to its end (interstitials: true).
    std::function<void(bool finished)> closed;
  };

  static HouseAdSettings& Settings();
  // Whether loads fill when DRAVO_ADS_FILL does not say (the game in a window: yes); the
  // settings are read again.
  static void SetFillByDefault(bool fill);
  // The adverts shown, in turn.
  static void SetCreatives(std::vector<AdCreative> creatives);
  static const std::vector<AdCreative>& Creatives();
  // The view; none leaves adverts unseen.
  static void SetPresenter(engine::Ref<AdPresenter> presenter);

  // Answers a load after the settings' delay, once: `done` gets an empty text on a fill, else
  // why not. Advert objects hold themselves weakly in `done`, so one that is gone ignores it.
  static void Load(const std::string& adUnitId, std::function<void(const std::string& error)> done);
  // Plays an advert now. False, with `error` set, while another one shows or when there is
  // nothing to show.
  static bool Play(Playback playback, std::string& error);

  // An advert is on the screen.
  static bool Showing();
  // What the showing advert looks like now (meaningful while Showing).
  static AdView CurrentView();
  // The player leaves a video before its end (nothing is earned) once the skip button shows; an
  // interstitial's skip is its close. False when it is not offered now.
  static bool Skip();
  // The close button, once offered. False when it is not.
  static bool Close();

  // Drops every load and the showing advert without answering them, and restores the settings
  // from the environment (tests).
  static void Reset();

 private:
  friend class HouseAdClock;
  static void Tick(float dt);
};

}  // namespace ads
