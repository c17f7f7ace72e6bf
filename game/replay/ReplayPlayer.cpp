/*
 * Replays a recorded run by driving the live engine with it. Begin puts back the stores, screen
 * and clock, hands the recording to ReplayRecorder and loads the scene, whose builder takes the
 * seed through BeginRun. Each StepFrame then feeds one frame's events and advances the engine by
 * that frame's recorded step, while the scene's own recorder sums up the run again. Matched and
 * Report compare that summary with the recorded one, so they mean something only once StepFrame
 * has returned false.
 */
#include "game/replay/ReplayPlayer.h"

#include <sstream>

#include "game/combat/CharacterController.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/replay/ButtonPress.h"
#include "game/replay/ContentVersion.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayState.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

using Kind = ReplayFile::Event::Kind;

namespace {

// The number is the player's state as ReplayRecorder::TakeSummary casts it to int, so these cases
// must follow the values of CharacterController::States.
const char* StateName(int state) {
  switch (state) {
    case 0: return "Idle";
    case 1: return "Recovering";
    case 2: return "Dead";
    case 3: return "Running";
    default: return "none";
  }
}

std::string Describe(const ReplayFile::Summary& s) {
  std::ostringstream out;
  out << "frame " << s.frame;
  // TakeSummary sets these three figures together or not at all, so the test on score stands for
  // the other two.
  if (s.score) out << ", score " << *s.score << ", souls " << *s.soulsGained << ", enemyKilled " << *s.enemyKilled;
  out << ", kills " << s.kills << ", waves " << s.numberOfWaves << ", player " << StateName(s.playerState);
  return out.str();
}

}  // namespace

ReplayPlayer::ReplayPlayer(ReplayFile replay) : replay_(std::move(replay)) {}

// The recorder keeps a bare pointer to replay_; clearing it stops a later BeginRun from reading a
// destroyed recording.
ReplayPlayer::~ReplayPlayer() { ReplayRecorder::SetPlayback(nullptr); }

bool ReplayPlayer::CheckContent(const ReplayFile& replay, std::string& error) {
  if (replay.contentVersion == ContentVersion::Current()) return true;
  error = "the replay was recorded with other game content (" + replay.contentVersion + ", this game has " +
          ContentVersion::Current() + "): its fight would not come out the same";
  return false;
}

bool ReplayPlayer::Begin(int scene, std::string& error) {
  if (!ReplayState::Restore(replay_.plain, replay_.protectedValues)) {
    error = "a data directory is open: playback runs on stores in memory only";
    return false;
  }
  // A game that has loaded its data already (one that watches a run) takes the run's values up
  // as a fresh process would read them; a run that loaded the data inside its own scene, after
  // its reseed, gets a fresh load there too, random draws and start-up settlement included.
  if (SetupManager::data && replay_.gameDataLoaded) SetupManager::ReadSavedState();
  if (SetupManager::data && !replay_.gameDataLoaded) {
    for (engine::GameObject* root : engine::Engine::RootObjects()) {
      if (root->GetComponent<SetupManager>()) engine::Destroy(root);
    }
    SetupManager::ResetState();
  }
  // A wallet that already exists reads its data again, because Restore has just replaced what the
  // stores hold.
  if (EconomyManager* wallet = EconomyManager::Existing()) wallet->LoadData();
  if (replay_.build != ContentVersion::Build())
    engine::Debug::LogWarning("replay: recorded by build " + replay_.build + ", played by " + ContentVersion::Build() +
                              "; the fight may come out differently");
  engine::Screen::SetSize(replay_.screenWidth, replay_.screenHeight);
  if (replay_.gameDataLoaded) {
    // The run came from the menus with the game data loaded long before: load it now, ahead of
    // the reseed, and keep its start-up settlement (done long ago in that run) from running again.
    engine::GameObject::Create("SetupManager").AddComponent<SetupManager>().SetEnabled(false);
    SetupManager::SetBackground(replay_.backgroundId);
  }
  engine::Time::Restore(replay_.clock);
  // Without this, Result could return the figures of an earlier run when the played scene leaves
  // no recorder.
  ReplayRecorder::lastSummary.reset();
  // This has to precede the scene load: the builder's BeginRun takes the pointer, and with it the
  // seed, while the scene is being built.
  ReplayRecorder::SetPlayback(&replay_);
  engine::SceneManager::LoadSceneNow(scene);
  stepLeft_ = replay_.steps.empty() ? 0 : replay_.steps.front().count;
  return true;
}

void ReplayPlayer::Apply(const ReplayFile::Event& e) {
  switch (e.kind) {
    case Kind::TouchDown: input::Input::FeedTouchDown(e.id, e.position); break;
    case Kind::TouchMove: input::Input::FeedTouchMove(e.id, e.position); break;
    case Kind::TouchUp: input::Input::FeedTouchUp(e.id); break;
    case Kind::KeyDown: input::Input::FeedKey(e.name, true); break;
    case Kind::KeyUp: input::Input::FeedKey(e.name, false); break;
    case Kind::Pause: engine::Engine::DeliverApplicationPause(e.id != 0); break;
    case Kind::Click: PressButton(e.name); break;
    case Kind::ClickAt: PressButtonAt(e.position); break;
    case Kind::Screen:
      // The recorder stores a new screen size in the event's position, width in x and height in y.
      engine::Screen::SetSize(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
      break;
  }
}

bool ReplayPlayer::StepFrame() {
  if (frame_ >= replay_.endFrame) return false;
  // Event frames count from 1, so the counter rises before the lookup. The cursor stops at the
  // first event of another frame, so events must be in frame order.
  ++frame_;
  while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame == frame_) Apply(replay_.events[nextEvent_++]);
  while (stepLeft_ == 0 && stepIndex_ + 1 < replay_.steps.size()) stepLeft_ = replay_.steps[++stepIndex_].count;
  // One step entry covers a run of frames with the same dt. With counts 3 and 2, frames 1 to 3 use
  // the first entry; frame 4 finds stepLeft_ at 0 and moves to the second.
  const float dt = replay_.steps[stepIndex_].dt;
  --stepLeft_;
  input::Input::BeginFrame();
  ui::EventSystem::Process();
  engine::Engine::Step(dt);
  // The call that plays the last frame already returns false: with endFrame 3, the calls return
  // true, true, false, and a fourth plays nothing.
  return frame_ < replay_.endFrame;
}

std::optional<ReplayFile::Summary> ReplayPlayer::Result() const { return ReplayRecorder::lastSummary; }

bool ReplayPlayer::Matched() const {
  const auto played = Result();
  return played && *played == replay_.summary;
}

std::string ReplayPlayer::Report() const {
  const auto played = Result();
  if (Matched()) return "replay matched the recording: " + Describe(replay_.summary);
  return "replay differs from the recording: recorded " + Describe(replay_.summary) + "; played " +
         (played ? Describe(*played) : std::string("no survival run"));
}
