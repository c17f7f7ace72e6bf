#pragma once
// The saved state a survival fight depends on, taken from the preference stores and put back into
// them: progress, equipment and levels, stones, tutorial flags, settings and counters. The
// player's name and sign-in id stay out: playback runs signed out and posts nothing.
#include <vector>

#include "game/replay/ReplayFile.h"

class ReplayState {
 public:
  // Reads the values present in both stores; the key set follows the loaded configuration (items,
  // categories, packs, stones, achievements), so call it once the game data is loaded.
  static void Capture(std::vector<ReplayFile::Saved>& plain, std::vector<ReplayFile::Saved>& protectedValues);
  // Replaces everything the stores hold by the values. Refuses (false, one error line) while a data
  // directory is open outside a scratch layer: this is for stores held in memory only, or for a
  // scratch copy that is dropped afterwards, never the player's own.
  static bool Restore(const std::vector<ReplayFile::Saved>& plain, const std::vector<ReplayFile::Saved>& protectedValues);
};
