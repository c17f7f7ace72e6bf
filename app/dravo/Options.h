#pragma once
// Command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  float dt = 1.f / 60;
  uint64_t seed = 0;
  bool seeded = false;  // --seed was given: every seed, 0 included, repeats its run
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string dataDir;
  int scene = 0;
  bool sceneGiven = false;  // --scene was on the command line
  std::string script;
  std::string dump;
  std::string screenshot;
  int width = 1280, height = 720;
  bool bot = false;
  std::string language;  // --language, as a language name; empty: the device's language
  std::string botMenus = "again";  // the bot's way on from a game over: again, menu or alternate
  std::string replay;              // a replay file to play back (headless)
  bool help = false;
};

// The longest run, in frames: the engine counts frames in an int.
constexpr long kMaxFrames = 2147483647;

// The frames --seconds `seconds` last at a step of `dt`, rounded; nothing when that is not a
// finite count of at most kMaxFrames.
std::optional<long> FramesIn(double seconds, float dt);
// Parses argv; returns nothing and sets `error` on a bad option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// The user's data directory for saved state ($XDG_DATA_HOME/dravo or ~/.local/share/dravo).
std::string DefaultDataDir();
extern const char* const kUsage;
