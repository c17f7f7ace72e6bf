#include "game/replay/ReplayRecorder.h"

#include <chrono>
#include <utility>
#include <cstdio>
#include <ctime>

#include "game/combat/CharacterController.h"
#include "game/combat/NpcManager.h"
#include "game/core/ObserverCenter.h"
#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/replay/ContentVersion.h"
#include "game/replay/ReplayState.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace fs = std::filesystem;
using Kind = ReplayFile::Event::Kind;

namespace {

// Rough text sizes, to stop a run's log before its file would pass the bound.
constexpr size_t kStepBytes = 14, kEventBytes = 32, kHeaderBytes = 64 * 1024;

std::string UtcStamp(const char* format) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, format, &utc);
  return text;
}

Kind KindOf(input::InputEvent::Kind k) {
  switch (k) {
    case input::InputEvent::Kind::TouchDown: return Kind::TouchDown;
    case input::InputEvent::Kind::TouchMove: return Kind::TouchMove;
    case input::InputEvent::Kind::TouchUp: return Kind::TouchUp;
    case input::InputEvent::Kind::KeyDown: return Kind::KeyDown;
    case input::InputEvent::Kind::KeyUp: break;
  }
  return Kind::KeyUp;
}

}  // namespace

void ReplayRecorder::BeginRun() {
  // The bus first: the recorder's LateUpdate then runs after the bus has delivered the frame's
  // kills, so its figures are the frame's final ones, in recording and in playback alike.
  ObserverCenter::GetInstance();
  // A playback plays one run: a scene the played run loads at its very end records as usual.
  const ReplayFile* replay = std::exchange(pendingPlayback_, nullptr);
  const uint64_t seed = replay ? replay->seed : engine::Random::Bits();
  engine::Random::InitState(seed);
  engine::GameObject::Create("ReplayRecorder").AddComponent<ReplayRecorder>().Begin(seed, replay != nullptr);
}

void ReplayRecorder::SetPlayback(const ReplayFile* replay) { pendingPlayback_ = replay; }

void ReplayRecorder::NoteClick(const std::string& path) {
  if (ReplayRecorder* r = instance.get()) r->Note({r->RunFrame() + 1, Kind::Click, 0, {}, path});
}

void ReplayRecorder::NoteClickAt(engine::Vec2 position) {
  if (ReplayRecorder* r = instance.get()) r->Note({r->RunFrame() + 1, Kind::ClickAt, 0, position, {}});
}

fs::path ReplayRecorder::Folder() {
  const std::string& data = engine::Application::persistentDataPath();
  return data.empty() ? fs::path() : fs::path(data) / "replays";
}

void ReplayRecorder::Awake() {
  instance = this;
  RegisterHandler("OnEnemyKilledReceived", [this](const std::any&) { ++kills_; });
}

void ReplayRecorder::Begin(uint64_t seed, bool playback) {
  playback_ = playback;
  file_.seed = seed;
  file_.clock = engine::Time::Capture();
  startFrame_ = file_.clock.frameCount;
  file_.screenWidth = engine::Screen::width();
  file_.screenHeight = engine::Screen::height();
  width_ = file_.screenWidth;
  height_ = file_.screenHeight;
  file_.gameDataLoaded = SetupManager::data.has_value();
  file_.build = ContentVersion::Build();
  file_.contentVersion = ContentVersion::Current();
  file_.recordedAt = UtcStamp("%Y-%m-%dT%H:%M:%SZ");
  if (playback_ || Folder().empty()) return;
  char stem[64];
  std::snprintf(stem, sizeof stem, "%s-%016llx", UtcStamp("%Y%m%dT%H%M%SZ").c_str(),
                static_cast<unsigned long long>(seed));
  path_ = Folder() / (std::string(stem) + ReplayFile::kExtension);
  // Two runs of one seed within a second (scripted runs): the later one gets a name of its own.
  std::error_code ec;
  for (int n = 2; fs::exists(path_, ec); ++n)
    path_ = Folder() / (std::string(stem) + "-" + std::to_string(n) + ReplayFile::kExtension);
}

void ReplayRecorder::Start() {
  // After the builder, so the game data is loaded and names every key the fight reads; before any
  // other Start of the scene, so nothing of the run has changed the stores yet.
  ReplayState::Capture(file_.plain, file_.protectedValues);
  file_.backgroundId = SetupManager::backgroundId;
  ObserverCenter::GetInstance().AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", gameObject());
  estimatedBytes_ = kHeaderBytes + 48 * (file_.plain.size() + file_.protectedValues.size());
}

long ReplayRecorder::RunFrame() const { return engine::Time::frameCount() - startFrame_; }

void ReplayRecorder::Note(ReplayFile::Event event) {
  if (ended_) return;
  file_.events.push_back(std::move(event));
  estimatedBytes_ += kEventBytes;
}

bool ReplayRecorder::Blocked() const {
  if (inputBlocked) return inputBlocked();
  const SceneLoader* loader = SceneLoader::instance.get();
  return loader && loader->fading;
}

void ReplayRecorder::LogInput(long frame) {
  const bool blocked = Blocked();
  for (const input::InputEvent& e : input::Input::appliedEvents()) {
    const Kind kind = KindOf(e.kind);
    const bool touch = kind == Kind::TouchDown || kind == Kind::TouchMove || kind == Kind::TouchUp;
    if (touch) {
      // A touch that began behind the loading screen stays the screen's until it is lifted.
      if (kind == Kind::TouchDown) {
        if (blocked) droppedFingers_.insert(e.fingerId);
        else droppedFingers_.erase(e.fingerId);
      }
      if (droppedFingers_.count(e.fingerId)) {
        if (kind == Kind::TouchUp) droppedFingers_.erase(e.fingerId);
        continue;
      }
    }
    Note({frame, kind, e.fingerId, e.position, e.key});
  }
}

void ReplayRecorder::Update() {
  if (ended_) return;
  const long frame = RunFrame();
  if (!playback_ && estimatedBytes_ + kStepBytes + kEventBytes * input::Input::appliedEvents().size() >
                        ReplayFile::kMaxFileBytes) {
    engine::Debug::LogWarning("replay: the run's log reached its size bound; the replay ends at frame " +
                              std::to_string(frame - 1));
    Finish(ReplayFile::EndReason::SizeLimit);
    return;
  }
  file_.AddStep(engine::Time::unscaledDeltaTime());
  estimatedBytes_ += kStepBytes;
  if (engine::Screen::width() != width_ || engine::Screen::height() != height_) {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    Note({frame, Kind::Screen, 0, {static_cast<float>(width_), static_cast<float>(height_)}, {}});
  }
  LogInput(frame);
}

void ReplayRecorder::LateUpdate() {
  if (ended_) return;
  lastFrame_ = RunFrame();
  summary_ = TakeSummary(lastFrame_);
  lastSummary = summary_;
  const CharacterController* player = CharacterController::player.get();
  if (!died_ && player && player->state == CharacterController::States::Dead) {
    died_ = true;
    Save(ReplayFile::EndReason::Death);
  }
}

ReplayFile::Summary ReplayRecorder::TakeSummary(long frame) const {
  ReplayFile::Summary s;
  s.frame = frame;
  if (scoreProvider) {
    if (const std::optional<Score> score = scoreProvider()) {
      s.score = score->score;
      s.soulsGained = score->soulsGained;
      s.enemyKilled = score->enemyKilled;
    }
  }
  s.kills = kills_;
  if (const NpcManager* waves = NpcManager::instance.get()) s.numberOfWaves = waves->numberOfWaves;
  if (const CharacterController* player = CharacterController::player.get()) s.playerState = static_cast<int>(player->state);
  return s;
}

void ReplayRecorder::OnApplicationPause(bool paused) {
  Note({RunFrame() + 1, Kind::Pause, paused ? 1 : 0, {}, {}});
  // A phone may end a paused game without a word: keep the run so far.
  if (paused && !ended_) Save(died_ ? ReplayFile::EndReason::Death : ReplayFile::EndReason::Quit);
}

void ReplayRecorder::OnApplicationQuit() { Finish(ReplayFile::EndReason::Quit); }

void ReplayRecorder::OnDestroy() {
  Finish(ReplayFile::EndReason::LeftScene);
  if (instance.get() == this) instance = nullptr;
}

void ReplayRecorder::Finish(ReplayFile::EndReason reason) {
  if (ended_) return;
  Save(died_ ? ReplayFile::EndReason::Death : reason);
  ended_ = true;
}

void ReplayRecorder::Save(ReplayFile::EndReason reason) {
  file_.reason = reason;
  file_.endFrame = lastFrame_;
  file_.summary = summary_.frame == lastFrame_ ? summary_ : TakeSummary(lastFrame_);
  if (playback_ || lastFrame_ == 0) return;  // a run with no frame has nothing to play
  // The file ends with the last frame run to its end: a frame begun but not finished, and
  // whatever was noted for the next one, stay out.
  ReplayFile out = file_;
  long covered = 0;
  for (size_t i = 0; i < out.steps.size(); ++i) {
    if (covered + out.steps[i].count >= lastFrame_) {
      out.steps[i].count = lastFrame_ - covered;
      out.steps.resize(out.steps[i].count > 0 ? i + 1 : i);
      break;
    }
    covered += out.steps[i].count;
  }
  std::erase_if(out.events, [&](const ReplayFile::Event& e) { return e.frame > lastFrame_; });
  const std::string text = WriteReplay(out);
  if (text.size() > ReplayFile::kMaxFileBytes) {  // the estimate fell short: no file nobody could read
    engine::Debug::LogWarning("replay: the run's replay would pass its size bound; it is not kept");
    return;
  }
  if (reason == ReplayFile::EndReason::Death && deathDocument_.empty()) deathDocument_ = text;
  if (path_.empty() || writeFailed_) return;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  std::string error;
  if (!WriteFileAtomically(path_, text, error)) {
    engine::Debug::LogWarning("replay: " + error + "; this run keeps no replay");
    writeFailed_ = true;
    return;
  }
  PruneReplays(path_.parent_path());
}
