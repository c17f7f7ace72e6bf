#pragma once
// Records one survival run for playing it back: what the run depends on (the random seed, the
// clock it began at, the saved state, the content and the build), then every frame's step and the
// input that frame applied. The replay is written to "replays/" in the data directory when the
// fighter dies (so a process killed on the game-over screen still leaves the run) and again, whole,
// when the scene is left or the game quits; each write replaces the file atomically.
//
// The survival scene's builder calls BeginRun first, before it creates anything else:
//
//   static void BuildSurvival() {
//     ReplayRecorder::BeginRun();
//     ...
//
// and hands the recorder the survival controller's figures once:
//
//   ReplayRecorder::scoreProvider = []() -> std::optional<ReplayRecorder::Score> {
//     const SurvivalManager* m = SurvivalManager::instance.get();
//     if (!m) return std::nullopt;
//     return ReplayRecorder::Score{m->score, m->soulsGained, m->enemyKilled};
//   };
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "game/replay/ReplayFile.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ReplayRecorder : public engine::Component {
 public:
  struct Score {
    int score = 0, soulsGained = 0, enemyKilled = 0;
  };
  // The survival controller's figures, or nothing when the scene has no controller.
  static inline std::function<std::optional<Score>()> scoreProvider;
  // True while a screen transition swallows every tap (the loading screen between scenes); the
  // taps of those frames reach nothing and are left out of the log. Unset: the loading screen's
  // own flag.
  static inline std::function<bool()> inputBlocked;

  static inline engine::Ref<ReplayRecorder> instance;
  // The summary of the last frame a recorder saw to its end (playback reads its result here).
  static inline std::optional<ReplayFile::Summary> lastSummary;

  // Starts a run: reseeds the shared random source with a seed drawn from it (in playback, the
  // recorded seed), notes the clock and adds the recorder to the scene being built. Call first in
  // the survival scene's builder.
  static void BeginRun();
  // Playback mode: the next BeginRun plays `replay` back instead of recording (the replay must
  // outlive the run); later ones record again. Null cancels.
  static void SetPlayback(const ReplayFile* replay);
  // A button pressed without a touch (a script's press by path or at a point) before the next
  // frame: it goes into the log like a touch.
  static void NoteClick(const std::string& path);
  static void NoteClickAt(engine::Vec2 position);
  // Where replays go: "replays" in the data directory (empty when no data directory is set).
  static std::filesystem::path Folder();

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // The run's replay as recorded so far.
  const ReplayFile& replay() const { return file_; }
  // The replay document as it stood when the fighter fell (what a game over posts); empty before
  // that, in playback, and when the run passed its size bound.
  const std::string& deathDocument() const { return deathDocument_; }
  // Where this run's replay is written; empty when it is not.
  const std::filesystem::path& path() const { return path_; }

 private:
  void Begin(uint64_t seed, bool playback);
  long RunFrame() const;  // the frame being run, counted from 1 at the run's start
  void Note(ReplayFile::Event event);
  void LogInput(long frame);
  ReplayFile::Summary TakeSummary(long frame) const;
  void Finish(ReplayFile::EndReason reason);
  void Save(ReplayFile::EndReason reason);
  bool Blocked() const;

  static inline const ReplayFile* pendingPlayback_ = nullptr;

  bool playback_ = false;  // this run is a playback: nothing is written
  ReplayFile file_;
  ReplayFile::Summary summary_;  // as of the end of lastFrame_
  std::filesystem::path path_;
  std::string deathDocument_;
  int startFrame_ = 0;
  int width_ = 0, height_ = 0;  // the screen as the log last noted it
  long lastFrame_ = 0;  // the last frame whose LateUpdate ran
  int kills_ = 0;
  size_t estimatedBytes_ = 0;
  bool died_ = false;
  bool ended_ = false;
  bool writeFailed_ = false;
  std::set<int> droppedFingers_;  // touches that began while input was blocked
};
