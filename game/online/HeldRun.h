#pragma once
// The best survival run that could not be posted (nobody signed in, no network), kept with its
// replay in "held-run" in the data directory until the server has taken it: one file, replaced
// whole (a crash leaves the old run or the new one, never half of either), a line of JSON with
// the run's figures and then the compressed replay. A run whose replay is larger than a replay
// may be is not held.
#include <filesystem>
#include <optional>
#include <string>

class HeldRun {
 public:
  static constexpr const char* kFileName = "held-run";

  struct Run {
    int score = 0;
    int multiplier = 0;     // the mastery the run was played with
    std::string itemsList;  // its equipment list
    std::string replay;     // the replay document, compressed
  };

  // Keeps `run` in place of the held one when its score is higher (or none is held); false,
  // with a log line, when it is not kept (a run as good is held already, or it cannot be written).
  static bool Hold(const Run& run);
  // The held run; nothing when none is held or the file is damaged (logged, and left in place).
  static std::optional<Run> Load();
  // Forgets the held run whose score is `score` (the one the server has taken); a better one held
  // meanwhile stays.
  static void Clear(int score);
  // Where the run is held: empty when there is no data directory.
  static std::filesystem::path Path();
};
