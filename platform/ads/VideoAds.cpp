/*
 * Keeps one rewarded video loaded from HouseAdNetwork and reports how each showing ended.
 * Initialize stores the game id and starts a load through Refill; a successful answer sets ready,
 * which Show spends. Closing the video calls Refill again for the next one. All state sits in one
 * Service, so every placement draws on the same loaded video.
 */
#include "platform/ads/VideoAds.h"

#include <memory>

#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/Log.h"

namespace ads {
namespace {

struct Service {
  std::string gameId;
  bool ready = false;
  bool loading = false;
  unsigned generation = 0;
};

Service& TheService() {
  static Service service;
  return service;
}

void Refill() {
  Service& s = TheService();
  // Keeps at most one load under way or one video in store; with no game id the service stays
  // idle.
  if (s.gameId.empty() || s.loading || s.ready) return;
  s.loading = true;
  const unsigned generation = s.generation;
  HouseAdNetwork::Load(s.gameId, [generation](const std::string& error) {
    Service& now = TheService();
    if (generation != now.generation) return;
    now.loading = false;
    now.ready = error.empty();
    if (!now.ready) engine::Debug::LogDetail("video service: no video loaded: " + error);
  });
}

void Report(const VideoAds::ShowOptions& options, ShowResult result) {
  if (options.resultCallback) options.resultCallback(result);
}

}  // namespace

bool VideoAds::IsSupported() { return HouseAdNetwork::Settings().videoServiceSupported; }

void VideoAds::Initialize(const std::string& gameId, bool) {
  Service& s = TheService();
  if (!IsSupported()) {
    engine::Debug::LogWarning("video service: not supported on this device");
    return;
  }
  if (gameId.empty()) {
    engine::Debug::LogWarning("video service: no game id is set; it stays off");
    return;
  }
  if (s.gameId == gameId) return;
  // Raised and carried over into the new state, so a late answer for the former id cannot mark the
  // new one ready.
  ++s.generation;
  s = Service{gameId, false, false, s.generation};
  Refill();
}

bool VideoAds::IsInitialized() { return !TheService().gameId.empty(); }

bool VideoAds::IsReady(const std::string& placementId) { return !placementId.empty() && TheService().ready; }

void VideoAds::Show(const std::string& placementId, ShowOptions options) {
  if (!IsReady(placementId)) {
    engine::Debug::LogWarning("video service: placement " + placementId + " is not ready");
    Report(options, ShowResult::Failed);
    return;
  }
  auto shared = std::make_shared<ShowOptions>(std::move(options));
  auto finished = std::make_shared<bool>(false);
  HouseAdNetwork::Playback playback;
  playback.format = AdFormat::RewardedVideo;
  playback.rewarded = [shared, finished] {
    *finished = true;
    Report(*shared, ShowResult::Finished);
  };
  playback.closed = [shared, finished](bool) {
    // A finished video was already reported when its reward came, so closing reports only a
    // skipped one.
    if (!*finished) Report(*shared, ShowResult::Skipped);
    Refill();
  };
  // Cleared before Play because Refill does nothing while ready is set; a refused Play puts it
  // back, since the video was not used.
  TheService().ready = false;
  std::string error;
  if (!HouseAdNetwork::Play(std::move(playback), error)) {
    TheService().ready = true;
    engine::Debug::LogWarning("video service: cannot show: " + error);
    Report(*shared, ShowResult::Failed);
  }
}

void VideoAds::Reset() {
  Service& s = TheService();
  // Counting on instead of returning to 0 lets Refill's callback recognise and drop answers to
  // loads from before the reset.
  const unsigned next = s.generation + 1;
  s = Service{};
  s.generation = next;
}

}  // namespace ads
