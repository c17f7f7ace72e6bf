/*
 * Fetches a recorded run, plays it inside the watcher's own game and afterwards puts the watcher's
 * state back. Watch downloads and unpacks the replay, Start parks it in the one shared Session,
 * and the next RunFrame hands it to Begin, which sets aside everything the run would disturb. From
 * then on RunFrame reads the watcher's controls first and lets StepRun advance the run under its
 * own input and screen size. End undoes what Begin set up, and is reached through BeforeSceneBuild
 * when another scene replaces the run's.
 */
#include "game/online/Spectator.h"

#include <memory>

#include "game/core/WatchMode.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "game/online/SpectatorHud.h"
#include "game/online/WatcherState.h"
#include "game/replay/ButtonPress.h"
#include "game/replay/ReplayPlayer.h"
#include "game/ui/ConnectionNotice.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/json/Document.h"
#include "platform/prefs/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/web/Deflate.h"

namespace {

// The survival fight's build index: where every recorded run is played.
constexpr int kWatchScene = 3;

// The state of the one watch there can be at a time. pending is filled only between Start and
// Begin; player, runInput and watcher exist from Begin until End.
struct Session {
  Spectator::State state = Spectator::State::Off;
  Spectator::Run run;
  int returnScene = 1;
  std::optional<ReplayFile> pending;  // downloaded, started at the next frame
  std::unique_ptr<ReplayPlayer> player;
  std::unique_ptr<input::InputSlot> runInput;  // the run's input while the watcher's is in use
  std::optional<WatcherState> watcher;
  int speed = 1;
  bool paused = false, leaving = false, starting = false, inRun = false;
  bool swapped = false;  // the run's input is the one in use
  // The run plays on the screen it was recorded on (its own screen events move it), the watcher
  // sees it on theirs (the window may change meanwhile): each holds while its own input is read.
  int width = 0, height = 0, runWidth = 0, runHeight = 0;
  double unscaledAtStart = 0;
  int frameAtStart = 0;
  std::optional<ReplayFile::Summary> played;
  bool matched = false;
  unsigned request = 0;  // the download whose answer is awaited
};

Session& S() {
  static Session s;
  return s;
}

// Inflates, parses and checks the content in turn; the first step to fail ends it with nothing
// returned, and its error goes into the caller's message.
std::optional<ReplayFile> Unpack(const std::string& body, std::string& error) {
  const std::optional<std::string> text = web::Inflate(body, ReplayFile::kMaxFileBytes, error);
  if (!text) return std::nullopt;
  std::optional<ReplayFile> replay = ReadReplay(*text, error);
  if (replay && !ReplayPlayer::CheckContent(*replay, error)) return std::nullopt;
  return replay;
}

// Whether the screen that asked is still there for a late answer.
bool ScreenGone(bool screenKnown, const engine::Ref<engine::GameObject>& loading) { return screenKnown && !loading; }

}  // namespace

Spectator::State Spectator::state() { return S().state; }
const Spectator::Run& Spectator::run() { return S().run; }
int Spectator::speed() { return S().speed; }
bool Spectator::paused() { return S().paused; }
long Spectator::framesPlayed() { return S().player ? S().player->frame() : 0; }
long Spectator::framesRecorded() { return S().player ? S().player->replay().endFrame : 0; }
// The result outlives End and is cleared only when the next run begins.
std::optional<ReplayFile::Summary> Spectator::played() { return S().played; }
// Points into the player's replay, so it must not be kept past End, which destroys the player.
const ReplayFile::Summary* Spectator::recorded() { return S().player ? &S().player->replay().summary : nullptr; }
bool Spectator::matched() { return S().matched; }

void Spectator::Watch(Run run, int returnScene, engine::Ref<engine::GameObject> loading) {
  Session& s = S();
  if (s.state != State::Off) return;
  HttpManager* http = HttpManager::instance.get();
  if (!http) {
    engine::Debug::LogWarning("watch: no game server client; run " + run.id + " cannot be fetched");
    return;
  }
  s.state = State::Fetching;
  // The state alone cannot tell two downloads apart: if request 1 is given up and request 2
  // started, the state is Fetching again when answer 1 arrives, and only the number shows that it
  // is stale.
  const unsigned request = ++s.request;
  const bool screenKnown = static_cast<bool>(loading);
  engine::SetActive(loading, true);
  engine::Debug::Log("watch: fetching run " + run.id);
  http->GetReplay(run.id, [run, returnScene, loading, screenKnown, request](long status, const std::string& body) {
    Session& s = S();
    if (request != s.request || s.state != State::Fetching) return;
    // Start accepts a replay only in the Off state, and so does the Watch behind the retry button,
    // so the state goes back before either can run.
    s.state = State::Off;
    if (ScreenGone(screenKnown, loading)) {
      engine::Debug::Log("watch: the screen that asked is gone; the run is not shown");
      return;
    }
    engine::SetActive(loading, false);
    std::string error = status == 404 ? "the server keeps no replay of it"
                        : status == 0 ? "no answer from the server"
                                      : "HTTP " + std::to_string(status);
    std::optional<ReplayFile> replay = status == 200 ? Unpack(body, error) : std::nullopt;
    if (replay && Start(std::move(*replay), run, returnScene, error)) return;
    engine::Debug::LogWarning("watch: run " + run.id + " cannot be watched: " + error);
    // A download cut short may come whole another time: the notice's retry fetches it again.
    ConnectionNotice::Tell(status == 0 ? "cantReachServer" : "replayUnavailable",
                           [run, returnScene, loading] { Watch(run, returnScene, loading); });
  });
}

// Takes two requests: this one learns which run is the best, then Watch downloads it. The state
// stays Off until Watch takes over, so Watch's own check drops this run if another was started in
// the meantime.
void Spectator::WatchBest(int returnScene, engine::Ref<engine::GameObject> loading) {
  HttpManager* http = HttpManager::instance.get();
  if (!http || S().state != State::Off) return;
  const bool screenKnown = static_cast<bool>(loading);
  engine::SetActive(loading, true);
  http->GetBestRun([returnScene, loading, screenKnown](long status, const std::string& body) {
    if (ScreenGone(screenKnown, loading)) return;
    engine::SetActive(loading, false);
    std::string error;
    const json::Value best = status == 200 ? json::Parse(body, &error) : json::Value();
    Run run;
    if (status == 200 && error.empty() && best.IsObject()) {
      const json::Value& id = best["run"];
      // The id may be text or a number, so 42 becomes "42"; anything else leaves it empty, which
      // counts as no run below.
      run.id = id.IsString() ? id.AsString() : id.IsNumber() ? std::to_string(id.AsInt64()) : "";
      run.name = best["name"].AsString();
      run.itemsList = best["itemsList"].AsString();
      run.score = best["score"].AsInt();
    }
    if (!run.id.empty()) return Watch(run, returnScene, loading);
    if (status != 0)
      engine::Debug::Log(status == 404 ? "watch: no best run today" : "watch: the best run's answer names no run");
    ConnectionNotice::Tell(status == 0 ? "cantReachServer" : status == 404 ? "noBestRun" : "replayUnavailable",
                           [returnScene, loading] { WatchBest(returnScene, loading); });
  });
}

// Only parks the replay: Fetching together with a filled pending is what RunFrame looks for, and
// until then Leave can still drop it. When it returns false the session is as it was.
bool Spectator::Start(ReplayFile replay, Run run, int returnScene, std::string& error) {
  Session& s = S();
  if (s.state != State::Off) {
    error = "another run is being watched";
    return false;
  }
  if (!ReplayPlayer::CheckContent(replay, error)) return false;
  s.pending = std::move(replay);
  s.run = std::move(run);
  s.returnScene = returnScene;
  s.state = State::Fetching;
  return true;
}

void Spectator::Begin() {
  Session& s = S();
  ReplayFile replay = std::move(*s.pending);
  s.pending.reset();
  // Inside a group of saves the layer cannot begin: try again next frame.
  if (!prefs::Storage::BeginScratch()) {
    // The state is still Fetching, so with the replay put back the next RunFrame comes here again.
    s.pending = std::move(replay);
    return;
  }
  // Taken before the lines below overwrite the game's values, so that End has the watcher's own to
  // put back.
  s.watcher = WatcherState::Take();
  s.width = engine::Screen::width();
  s.height = engine::Screen::height();
  // What a fresh game holds in memory when it plays the run back.
  SetupManager::tempHighScore = SetupManager::dailyHighScore = SetupManager::doubledSoulAmount = 0;
  WatchMode::SetActive(true);
  s.state = State::Playing;
  s.speed = 1;
  s.paused = s.leaving = false;
  s.played.reset();
  s.matched = false;
  s.runInput = std::make_unique<input::InputSlot>();
  ui::EventSystem::Reset();
  // While the run is being stepped its recorded input may press any button; outside that, only the
  // buttons of the watching controls respond.
  pressAllowed = [](const ui::Button& button) { return S().inRun || Holds(button); };
  // The watcher's pauses hold the run still; only its own recorded ones reach the scene.
  engine::Engine::SetPauseInterceptor([](bool paused) {
    if (S().paused != paused) engine::Debug::Log(paused ? "watch: paused" : "watch: resumed");
    S().paused = paused;
    return true;
  });
  s.player = std::make_unique<ReplayPlayer>(std::move(replay));
  // Tells BeforeSceneBuild that a scene built during the player's Begin belongs to the run;
  // without it that build would end the watch as it starts.
  s.starting = true;
  std::string error;
  const bool begun = s.player->Begin(kWatchScene, error);
  s.starting = false;
  // Set before the check for failure, because End measures from these on that path too.
  s.unscaledAtStart = engine::Time::unscaledTimeExact();
  s.frameAtStart = engine::Time::frameCount();
  if (!begun) {  // refused before anything changed: the screen that asked stays
    engine::Debug::LogError("watch: run " + s.run.id + " cannot be played: " + error);
    End();
    ConnectionNotice::Tell("replayUnavailable", nullptr);
    return;
  }
  // Beginning the run may have changed the screen size. That size is kept for the run's next step,
  // and the watcher's is restored for everything in between.
  s.runWidth = engine::Screen::width();
  s.runHeight = engine::Screen::height();
  engine::Screen::SetSize(s.width, s.height);
  engine::Debug::Log("watch: playing run " + s.run.id + " of " + s.run.name + " (" +
                     std::to_string(s.player->replay().endFrame) + " frames)");
}

// Also runs when Begin fails, so it must cope with a run that never played a frame. The time and
// frames are measured before anything is put back: a run begun at 100 s and ended at 160.5 s
// passes 60.5 to PutBack.
void Spectator::End() {
  Session& s = S();
  const double watched = engine::Time::unscaledTimeExact() - s.unscaledAtStart;
  const int frames = engine::Time::frameCount() - s.frameAtStart;
  s.player.reset();
  prefs::Storage::EndScratch();
  WatchMode::SetActive(false);
  if (s.watcher) s.watcher->PutBack(watched, frames);
  s.watcher.reset();
  // Ended from inside the run's frame (its scene replaced): the watcher's input comes back first.
  if (s.swapped) input::Input::Swap(*s.runInput);
  // StepRun may still be under way when this runs. With the flag cleared it does not swap a second
  // time, which would use the input slot released on the next line.
  s.swapped = false;
  s.runInput.reset();
  ui::EventSystem::Reset();
  pressAllowed = nullptr;
  engine::Engine::SetPauseInterceptor({});
  s.state = State::Off;
  s.paused = s.leaving = false;
  engine::Debug::Log("watch: ended; the player's own state is back");
}

// A scene built while a run is watched, whether Leave or the run itself asked for it, ends the
// watch first, so the new scene is built on the watcher's own state.
void Spectator::BeforeSceneBuild() {
  if (Active() && !S().starting) End();
}

// Climbs to the topmost ancestor and compares only that object's name, so a button belongs to the
// controls by the root it hangs under.
bool Spectator::Holds(const ui::Button& button) {
  for (const engine::Transform* t = &button.gameObject().transform(); t; t = t->parent()) {
    if (!t->parent() && t->gameObject().name() == kHudRoot) return true;
  }
  return false;
}

// Reads the watcher's touches directly, since RunFrame does not run the event system for them
// during a watch. A button acts when the touch begins, not on release, and one of the run's own
// scene under the finger is left alone.
void Spectator::Controls() {
  if (input::Input::GetKeyDown("Escape")) {
    Leave();
    return;
  }
  for (const input::Touch& touch : input::Input::touches()) {
    if (touch.phase != input::TouchPhase::Began) continue;
    ui::Button* button = ui::EventSystem::Raycast(touch.position).button.get();
    if (button && Holds(*button)) button->Click();
  }
}

// During a download there is no scene to leave, so the state alone is reset and the late answer
// fails the check in Watch. During a run the scene load is only requested here; StepRun's still
// frame carries it out, and BeforeSceneBuild then calls End. The leaving flag makes a second call
// do nothing.
void Spectator::Leave() {
  Session& s = S();
  if (s.state == State::Fetching) {
    s.state = State::Off;  // the download's answer is dropped
    s.pending.reset();
    engine::Debug::Log("watch: the download is given up");
    return;
  }
  if (!Active() || s.leaving) return;
  s.leaving = true;
  engine::Debug::Log("watch: leaving run " + s.run.id);
  engine::SceneManager::LoadScene(s.returnScene);
}

// Double speed plays two recorded frames for each frame shown; the frames themselves are
// unchanged.
void Spectator::ToggleSpeed() {
  if (!Active()) return;
  S().speed = S().speed == 1 ? 2 : 1;
  engine::Debug::Log(S().speed == 2 ? "watch: double speed" : "watch: normal speed");
}

// Lends the run its own input and screen size for the length of the step, then takes them back.
// The watcher's size is read anew each time, so a window resized between frames keeps its new
// size.
void Spectator::StepRun() {
  Session& s = S();
  s.width = engine::Screen::width();
  s.height = engine::Screen::height();
  engine::Screen::SetSize(s.runWidth, s.runHeight);
  input::Input::Swap(*s.runInput);
  s.swapped = true;
  if (s.leaving) {
    // One still frame, whose end loads the screen the watch began from.
    input::Input::BeginFrame();
    engine::Engine::Step(0);
  } else if (s.state == State::Playing && !s.paused) {
    s.inRun = true;
    SpectatorHud::TakePointer(false);
    // The state is tested before each step, so at double speed a run that ends on the first step
    // does not take the second. Ended keeps the last picture up until the watcher leaves.
    for (int i = 0; i < s.speed && s.state == State::Playing; ++i) {
      if (s.player->StepFrame()) continue;
      s.state = State::Ended;
      s.played = s.player->Result();
      s.matched = s.player->Matched();
      engine::Debug::Log("watch: the run has been played to its end; " + s.player->Report());
    }
    s.inRun = false;
    SpectatorHud::TakePointer(true);
  }
  // Paused or over, the run holds still: no step at all, so nothing of it moves on.
  if (s.swapped) input::Input::Swap(*s.runInput);
  s.swapped = false;
  // If the step ended the watch, the run's size has no further use; the watcher's is restored
  // below in either case.
  if (Active()) {
    s.runWidth = engine::Screen::width();
    s.runHeight = engine::Screen::height();
  }
  engine::Screen::SetSize(s.width, s.height);
}

// With no run being watched this is the game's ordinary frame. During a watch dt goes unused, as
// the run advances by recorded frames rather than by elapsed time.
void Spectator::RunFrame(float dt) {
  Session& s = S();
  // Comes before the test below because Begin may fail or be put off, and the ordinary frame must
  // then still run.
  if (s.pending && s.state == State::Fetching) Begin();
  if (!Active()) {
    input::Input::BeginFrame();
    ui::EventSystem::Process();
    engine::Engine::Step(dt);
    return;
  }
  input::Input::BeginFrame();  // the watcher's own input, for the controls only
  Controls();
  StepRun();
  SpectatorHud::Refresh();
}
