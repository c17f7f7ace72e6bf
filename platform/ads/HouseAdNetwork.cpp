/*
 * Answers advert loads and runs one showing at a time from a single shared state, which a
 * per-frame Tick moves forward. Load queues a countdown, and Tick answers it once the countdown
 * has run out. Play takes the next creative and fills `showing`; Tick then adds to its elapsed
 * time and gives the reward, and Skip or Close ends it through EndShowing. Nothing about the
 * buttons is stored: CurrentView works them out from the elapsed time and the settings at each
 * call, so a changed setting takes effect on an advert already showing.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace ads {

// Moves the network's clock once a frame, in unscaled time.
class HouseAdClock : public engine::Component {
 public:
  static inline engine::Ref<HouseAdClock> instance;
  void Update() override { HouseAdNetwork::Tick(engine::Time::unscaledDeltaTime()); }
  // Only the registered clock clears the reference. With it empty, the next Load or Play creates a
  // new clock through EnsureClock.
  void OnDestroy() override {
    if (instance.get() == this) instance = nullptr;
  }
};

namespace {

// `remaining` counts down in unscaled seconds. Tick takes the entry out of the list before it
// calls `done`, so a load is answered at most once.
struct PendingLoad {
  float remaining;
  std::string adUnitId;
  std::function<void(const std::string&)> done;
};

// `elapsed` grows only in Tick. `rewardGiven` stays set once the reward is earned and decides how
// Close reports a video.
struct OnScreen {
  HouseAdNetwork::Playback playback;
  AdCreative creative;
  float elapsed = 0;
  bool rewardGiven = false;
};

struct NetworkState {
  HouseAdSettings settings = HouseAdSettings::FromEnvironment();
  std::vector<AdCreative> creatives;
  // Counts the plays since the last SetCreatives or Reset; Play reduces it to an index.
  size_t nextCreative = 0;
  std::vector<PendingLoad> loads;
  std::optional<OnScreen> showing;
  engine::Ref<AdPresenter> presenter;
};

// Building the state calls HouseAdSettings::FromEnvironment, so that function must not call
// State(): entering a static's initialisation again is undefined. The fill default has its own
// static in FillByDefault, which keeps the two apart.
NetworkState& State() {
  static NetworkState state;
  return state;
}

// The holder outlives scene changes, so countdowns and a showing advert carry on across them.
void EnsureClock() {
  if (HouseAdClock::instance) return;
  engine::GameObject& holder = engine::GameObject::Create("HouseAdNetwork");
  holder.DontDestroyOnLoad();
  HouseAdClock::instance = &holder.AddComponent<HouseAdClock>();
}

// Takes the value only when the whole text is a number in range: "2.5" is read as 2.5, while "2s",
// "-1" and "3600" leave `value` alone and log a warning. An unset or empty variable leaves it
// alone silently.
void ReadFloat(const char* name, float& value) {
  const char* text = std::getenv(name);
  if (!text || !*text) return;
  char* end = nullptr;
  const float read = std::strtof(text, &end);
  if (end && *end == '\0' && read >= 0 && read < 3600) {
    value = read;
    return;
  }
  engine::Debug::LogWarning(std::string(name) + " must be a number of seconds from 0 to 3600; the default stays");
}

bool& FillByDefault() {
  // Off until the game in a window turns it on: tests, scripts and bots get no advert unless
  // they ask (DRAVO_ADS_FILL=1), so a script written for the menus never meets a panel.
  static bool fill = false;
  return fill;
}

bool IsVideo(const OnScreen& s) { return s.playback.format == AdFormat::RewardedVideo; }

// A video can be closed only at its full length, which is why CurrentView may use the time to the
// close button as the time left to watch.
float CloseAt(const OnScreen& s, const HouseAdSettings& settings) {
  return IsVideo(s) ? settings.videoSeconds : settings.closeAfterSeconds;
}

// Both ways of leaving an advert end here. The handler is moved out before reset() destroys it,
// and it runs last, when nothing is showing and the view is hidden, so it may call Play for
// another advert at once.
void EndShowing(bool finished) {
  NetworkState& state = State();
  if (!state.showing) return;
  auto closed = std::move(state.showing->playback.closed);
  state.showing.reset();
  if (AdPresenter* view = state.presenter.get()) view->HideAdvert();
  if (closed) closed(finished);
}

}  // namespace

HouseAdSettings HouseAdSettings::FromEnvironment() {
  HouseAdSettings s;
  s.fill = FillByDefault();
  if (const char* fill = std::getenv("DRAVO_ADS_FILL"); fill && *fill) {
    const std::string text(fill);
    if (text == "0" || text == "1") s.fill = text == "1";
    else engine::Debug::LogWarning("DRAVO_ADS_FILL must be 0 or 1; adverts fill");
  }
  ReadFloat("DRAVO_ADS_LOAD_SECONDS", s.loadSeconds);
  ReadFloat("DRAVO_ADS_CLOSE_SECONDS", s.closeAfterSeconds);
  ReadFloat("DRAVO_ADS_VIDEO_SECONDS", s.videoSeconds);
  ReadFloat("DRAVO_ADS_SKIP_SECONDS", s.skipAfterSeconds);
  return s;
}

HouseAdSettings& HouseAdNetwork::Settings() { return State().settings; }

void HouseAdNetwork::SetFillByDefault(bool fill) {
  FillByDefault() = fill;
  // Reads everything again, so changes made through Settings() are lost.
  State().settings = HouseAdSettings::FromEnvironment();
}

void HouseAdNetwork::SetCreatives(std::vector<AdCreative> creatives) {
  State().creatives = std::move(creatives);
  // The turn starts over at the first creative. An advert on the screen keeps its own copy and
  // does not change.
  State().nextCreative = 0;
}

const std::vector<AdCreative>& HouseAdNetwork::Creatives() { return State().creatives; }

void HouseAdNetwork::SetPresenter(engine::Ref<AdPresenter> presenter) { State().presenter = presenter; }

void HouseAdNetwork::Load(const std::string& adUnitId, std::function<void(const std::string&)> done) {
  EnsureClock();
  // The delay is fixed now, but whether the load fills is decided only when it falls due.
  State().loads.push_back({State().settings.loadSeconds, adUnitId, std::move(done)});
}

bool HouseAdNetwork::Play(Playback playback, std::string& error) {
  NetworkState& state = State();
  if (state.showing) {
    error = "another advert is on the screen";
    return false;
  }
  if (state.creatives.empty()) {
    error = "no house advert is registered";
    return false;
  }
  EnsureClock();
  OnScreen s;
  // With three creatives, successive plays show 0, 1, 2, 0. A refused Play returns earlier and
  // uses up no turn.
  s.creative = state.creatives[state.nextCreative++ % state.creatives.size()];
  s.playback = std::move(playback);
  state.showing = std::move(s);
  // `showing` must be set by now, because CurrentView reads it.
  if (AdPresenter* view = state.presenter.get()) view->ShowAdvert(CurrentView());
  // Last: the handler may ask for the next advert, which must see this one showing.
  if (auto& opened = state.showing->playback.opened) opened();
  return true;
}

bool HouseAdNetwork::Showing() { return State().showing.has_value(); }

// With a 15 second video and a skip after 5, at 6 seconds closeIn is 9 and canSkip is true; at 15
// seconds closeIn is 0, so canClose replaces canSkip. With nothing showing, the default view comes
// back.
AdView HouseAdNetwork::CurrentView() {
  const NetworkState& state = State();
  AdView view;
  if (!state.showing) return view;
  const auto& s = *state.showing;
  view.format = s.playback.format;
  view.creative = s.creative;
  const float closeAt = CloseAt(s, state.settings);
  view.closeIn = std::max(0.0f, closeAt - s.elapsed);
  view.canClose = view.closeIn <= 0;
  if (IsVideo(s)) {
    view.remaining = view.closeIn;
    view.rewardEarned = s.rewardGiven;
    view.canSkip = !view.canClose && s.elapsed >= state.settings.skipAfterSeconds;
  }
  return view;
}

bool HouseAdNetwork::Skip() {
  const AdView view = CurrentView();
  if (!Showing()) return false;
  // Once the close button is there a skip counts as a close, so a video watched to its end is not
  // reported as left early.
  if (view.canClose) return Close();
  if (!view.canSkip) return false;
  engine::Debug::Log("the player left the advert before its end");
  EndShowing(false);
  return true;
}

bool HouseAdNetwork::Close() {
  if (!Showing() || !CurrentView().canClose) return false;
  // A video counts as finished by its reward and not by its clock; an interstitial always does.
  const bool finished = !IsVideo(*State().showing) || State().showing->rewardGiven;
  EndShowing(finished);
  return true;
}

void HouseAdNetwork::Tick(float dt) {
  NetworkState& state = State();
  // Answers run after the list is settled: a handler may start the next load.
  std::vector<PendingLoad> due;
  // erase returns the element after the removed one, so only loads that stay advance the iterator.
  for (auto it = state.loads.begin(); it != state.loads.end();) {
    it->remaining -= dt;
    if (it->remaining > 0) {
      ++it;
      continue;
    }
    due.push_back(std::move(*it));
    it = state.loads.erase(it);
  }
  for (auto& load : due) {
    std::string error;
    // The first reason that applies is the one reported. Fill and creatives are looked up for each
    // load, so a handler that changes them affects the loads answered after it.
    if (load.adUnitId.empty()) error = "no ad unit id is set";
    else if (!state.settings.fill) error = "no fill: the network has no advert for this request";
    else if (state.creatives.empty()) error = "no fill: no house advert is registered";
    if (load.done) load.done(error);
  }
  if (!state.showing) return;
  state.showing->elapsed += dt;
  if (IsVideo(*state.showing) && !state.showing->rewardGiven &&
      state.showing->elapsed >= state.settings.videoSeconds) {
    // The elapsed time stays past the video's length on later frames; this flag stops the reward
    // from being given again.
    state.showing->rewardGiven = true;
    if (auto& rewarded = state.showing->playback.rewarded) rewarded();
  }
  if (state.showing)
    if (AdPresenter* view = state.presenter.get()) view->RefreshAdvert(CurrentView());
}

// The registered creatives and the presenter stay as they are.
void HouseAdNetwork::Reset() {
  NetworkState& state = State();
  state.loads.clear();
  state.showing.reset();
  state.settings = HouseAdSettings::FromEnvironment();
  state.nextCreative = 0;
}

}  // namespace ads
