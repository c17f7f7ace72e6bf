#pragma once
// Plays a recorded survival run back: the saved state, screen, clock and seed the run began with,
// then each frame's events and step, to the frame where the recording ended. The caller keeps the
// preference stores in memory only, so playback never touches the player's saved state.
//
//   ReplayPlayer player(std::move(replay));
//   if (!player.Begin(Scenes::Survival, error)) ...   // scenes registered, stores not opened
//   while (player.StepFrame()) {}
//   engine::Debug::Log(player.Report());
#include <optional>
#include <string>

#include "game/replay/ReplayFile.h"

class ReplayPlayer {
 public:
  explicit ReplayPlayer(ReplayFile replay);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // False, with `error` saying why, when the replay was made of other content than this game's:
  // its fight cannot come out the same.
  static bool CheckContent(const ReplayFile& replay, std::string& error);

  // Restores what the run began with and loads `scene` (the survival scene's build index). False,
  // with nothing changed and `error` set, while a data directory is open outside a scratch layer
  // (prefs::Storage::BeginScratch).
  bool Begin(int scene, std::string& error);
  // Plays the next frame; false once the run has been played to its end.
  bool StepFrame();

  const ReplayFile& replay() const { return replay_; }
  long frame() const { return frame_; }
  // The figures as played, at the end; nothing when the run left no recorder behind.
  std::optional<ReplayFile::Summary> Result() const;
  bool Matched() const;
  // One line saying whether the playback reached the recorded figures, and where it did not.
  std::string Report() const;

 private:
  void Apply(const ReplayFile::Event& e);

  ReplayFile replay_;
  long frame_ = 0;
  size_t nextEvent_ = 0;
  size_t stepIndex_ = 0;
  long stepLeft_ = 0;
};
