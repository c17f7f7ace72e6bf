#pragma once
// What a watched run must show: the game's account of the run it played as a spectator, and the
// parts of its dump a run leaves behind, exactly as the same replay played back on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameProgram.h"
#include "platform/json/Document.h"

namespace test_support {

// The dump of `replayFile` played back by the game program, its files in `dir`.
inline json::Value PlayedBack(const std::filesystem::path& dir, const std::filesystem::path& replayFile) {
  return RunGame(dir, "--replay " + replayFile.string());
}

// `watched`: the dump of a watch played to its end; `played`: PlayedBack of the same replay.
inline void ExpectWatchedAsPlayedBack(const json::Value& watched, const json::Value& played) {
  ASSERT_EQ(watched["watch"]["state"].AsString(), "ended");
  EXPECT_TRUE(watched["watch"]["matched"].AsBool());
  EXPECT_EQ(json::Write(watched["watch"]["played"]), json::Write(played["replay"]["played"]));
  for (const char* part : {"frame", "time", "scene", "fight", "survival", "state", "wallet", "items", "equipped",
                           "packs", "stones", "achievements", "popups"})
    EXPECT_EQ(json::Write(watched[part]), json::Write(played[part])) << part;
}

}  // namespace test_support
