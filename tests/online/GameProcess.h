#pragma once
// The game itself (the dravo binary, headless) run as a process against a stand-in game server
// named by DRAVO_SERVER, with its saved state in `dir`/data, and what its dump says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/Document.h"

namespace game_process {

namespace fs = std::filesystem;

inline json::Value ReadJson(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  json::Value value = json::Parse(text.str(), &error);
  EXPECT_TRUE(error.empty()) << path << ": " << error;
  return value;
}

// Runs the game with `args` and returns its dump.
inline json::Value RunGame(const fs::path& dir, const std::string& server, const std::string& args) {
  const fs::path dump = dir / "dump.json";
  fs::remove(dump);
  const std::string cmd = "DRAVO_SERVER='" + server + "' " + DRAVO_BIN_DIR + "/dravo --headless --data-dir " +
                          (dir / "data").string() + " --dump " + dump.string() + " " + args + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return ReadJson(dump);
}

// Runs the game with the script `script` (a JSON array) and returns its dump.
inline json::Value RunScript(const fs::path& dir, const std::string& server, const std::string& script,
                             const std::string& args = "") {
  std::ofstream(dir / "script.json") << script;
  return RunGame(dir, server, "--script " + (dir / "script.json").string() + " " + args);
}

inline bool LogHas(const json::Value& dump, const std::string& fragment) {
  for (size_t i = 0; i < dump["log"].Size(); ++i)
    if (dump["log"][i]["message"].AsString().find(fragment) != std::string::npos) return true;
  return false;
}

// A player past the tutorials, so that a fight without input ends soon in a game over.
inline void SkipTutorials(const fs::path& dir) {
  const std::string cmd = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (dir / "data").string() +
                          " --plain tutorial1Played=1 tutorial2Played=1 tutorial3Played=1 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace game_process
