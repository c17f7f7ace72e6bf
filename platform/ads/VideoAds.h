#pragma once
// The second advertising service, a source of rewarded videos by placement. Initialise it once
// with the game id; a placement is ready once its video has loaded, and shows with a callback
// that reports how the video ended: Finished as soon as the video has run to its end (so the
// reward is paid even if the game closes right after), Skipped when the player left it before,
// Failed when it could not show. After each showing the next video loads by itself.
#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace ads {

class VideoAds {
 public:
  struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
  };

  // Whether the service runs on this device (the house network's setting).
  static bool IsSupported();
  // Starts the service for `gameId`; `testMode` plays the network's test videos (the same house
  // adverts here). A later call with another game id starts over.
  static void Initialize(const std::string& gameId, bool testMode);
  static bool IsInitialized();
  // A video of the placement can be shown now.
  static bool IsReady(const std::string& placementId);
  static void Show(const std::string& placementId, ShowOptions options);
  // Forgets the game id and any loaded video (tests).
  static void Reset();
};

}  // namespace ads
