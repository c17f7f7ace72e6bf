#pragma once
// The game's scenes by build index, and the start and end of a game process.
#include <cstdint>
#include <optional>
#include <string>

#include "game/combat/MenuBot.h"

class Scenes {
 public:
  enum Index { Opening = 0, MainMenu = 1, Items = 2, Survival = 3, Duel = 4, Packs = 5, Leaderboards = 6 };

  // Points resources at the assets, opens the saved state in `dataDir`, seeds the random source
  // with `seed` (every seed, 0 included, repeats its run; none: from the clock) and registers
  // every scene. Returns false, with a log line, on failure.
  static bool Boot(const std::string& dataDir, std::optional<uint64_t> seed);
  // Closes the saved state. Pair with Boot.
  static void Shutdown();
  // Where the assets are: $DRAVO_ASSETS when set, else the folder the build was made from.
  static std::string AssetsDir();
  static void RegisterAll();
  // A built-in player that taps for the fighter of whatever fight is loaded and through the menus
  // (headless runs); `route` is its way on from a game over.
  static void AddBot(MenuBot::Route route = MenuBot::Route::Again);
};
