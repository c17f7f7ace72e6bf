#pragma once
// Plays recorded survival runs back headless, each in a world of its own, on preference stores
// held in memory: nothing of a player's saved state is read or written.
//
//   Playback::PrepareProcess(assetsDir);           // once
//   Playback::Outcome o = Playback::Play(std::move(replay));
//   if (o.matched) ...
#include <functional>
#include <optional>
#include <string>

#include "game/replay/ReplayFile.h"

class Playback {
 public:
  struct Outcome {
    bool played = false;  // false: the run could not begin (`error` says why)
    std::string error;
    bool matched = false;  // reached the recorded score, kills, waves and fighter state
    std::optional<ReplayFile::Summary> result;  // the figures as played
    std::string report;                         // one line: matched, or where it differs
    long frames = 0;
    // The saved state the run began with, as the game reads it once the fight is loaded: the
    // equipment list it posts with its scores, and the mastery.
    std::string itemsList;
    int mastery = 0;
  };

  // Points the resources at `assetsDir`, runs headless without a data directory and registers
  // the scenes. Call once, before the first Play.
  static void PrepareProcess(const std::string& assetsDir);
  // Plays `replay` to its end. `atEnd` runs while the played world still stands (a dump, a
  // picture); the world is torn down after it, so the next run starts from nothing.
  static Outcome Play(ReplayFile replay, const std::function<void(const Outcome&)>& atEnd = {});
};
