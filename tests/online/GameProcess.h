#pragma once
// The game program run against a stand-in game server named by DRAVO_SERVER (test_support's
// whole runs: saved state in `dir`/data, the dump from `dir`/dump.json).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GameProgram.h"

namespace game_process {

namespace fs = std::filesystem;

inline json::Value RunGame(const fs::path& dir, const std::string& server, const std::string& args) {
  return test_support::RunGame(dir, args, "DRAVO_SERVER='" + server + "'");
}

// Runs the game with the script `script` (a JSON array) and returns its dump.
inline json::Value RunScript(const fs::path& dir, const std::string& server, const std::string& script,
                             const std::string& args = "") {
  return RunGame(dir, server, test_support::ScriptOption(dir, script) + " " + args);
}

inline bool LogHas(const json::Value& dump, const std::string& fragment) { return test_support::Logged(dump, fragment); }

// A player past the tutorials, so that a fight without input ends soon in a game over.
inline void SkipTutorials(const fs::path& dir) {
  const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (dir / "data").string() +
                          " --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace game_process
