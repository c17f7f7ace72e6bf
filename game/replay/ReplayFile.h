#pragma once
// The replay file: everything one survival run depends on and its input, frame by frame, so the
// run can be played again to the same end. One JSON document:
//
//   {"format":"dravo-replay","formatVersion":1,
//    "build":"...","contentVersion":"config 1 data 0123abcd...","recordedAt":"2026-12-24T01:02:03Z",
//    "seed":"1234567",                                      (decimal text: 64 bits do not fit a double)
//    "clock":{"time":..,"unscaledTime":..,"deltaTime":..,"unscaledDeltaTime":..,"timeScale":..,"frame":..},
//    "screen":[1280,720], "gameDataLoaded":true, "backgroundId":2,
//    "plain":{"tutorial1Played":1,...}, "protected":{"souls":120,"equippedweapons":"fist1",...},
//    "steps":[[3600,0.016666668],0.0171,...],               (frame steps: a run [count, dt] or one dt)
//    "events":[[12,"d",7,960,180],[13,"u",7],...],          (frame numbers count from 1 at the run's start)
//    "end":{"frame":5400,"reason":"death"},
//    "summary":{"frame":5400,"score":96,"soulsGained":0,"enemyKilled":12,"kills":12,"numberOfWaves":4,"playerState":2}}
//
// Events, in the order they happened before their frame: "d" touch down [finger, x, y], "m" touch
// move [finger, x, y], "u" touch up [finger], "kd"/"ku" key down/up [name], "p" application pause
// [1 or 0], "c" button press by object path [path], "ca" button press at a point [x, y], "s"
// screen size [width, height]. Saved values keep their type: JSON integers are ints, numbers with
// a fraction floats, strings strings, true/false bools.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace json {
class Value;
}

struct ReplayFile {
  static constexpr const char* kFormat = "dravo-replay";
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kExtension = ".replay";
  // Bounds of the replays folder: the newest runs, each file at most kMaxFileBytes (a run that
  // would grow past it ends its replay there), all of them together at most kMaxFolderBytes.
  static constexpr size_t kMaxRuns = 20;
  static constexpr size_t kMaxFileBytes = 4u << 20;
  static constexpr size_t kMaxFolderBytes = 32u << 20;

  enum class EndReason { Death, LeftScene, Quit, SizeLimit };

  struct Summary {
    long frame = 0;                 // the run frame the values were read at
    std::optional<int> score;       // from the survival controller, when the scene has one
    std::optional<int> soulsGained;
    std::optional<int> enemyKilled;
    int kills = 0;                  // "OnEnemyKilled" messages seen
    int numberOfWaves = 0;
    int playerState = -1;           // CharacterController::States, -1 with no fighter
    bool operator==(const Summary&) const = default;
  };

  struct Step {
    long count = 1;
    float dt = 0;
  };

  struct Event {
    enum class Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Pause, Click, ClickAt, Screen };
    long frame = 0;
    Kind kind = Kind::TouchDown;
    int id = 0;              // finger; 1/0 for a pause
    engine::Vec2 position;   // touches, ClickAt; width and height for Screen
    std::string name;        // key name or object path
  };

  using SavedValue = std::variant<int, float, std::string, bool>;
  struct Saved {
    std::string key;
    SavedValue value;
  };

  std::string build;
  std::string contentVersion;
  std::string recordedAt;
  uint64_t seed = 0;
  engine::Time::Snapshot clock;
  int screenWidth = 0, screenHeight = 0;
  bool gameDataLoaded = false;  // the game data was loaded before the run's scene was built
  int backgroundId = 0;
  std::vector<Saved> plain, protectedValues;
  std::vector<Step> steps;
  std::vector<Event> events;
  long endFrame = 0;
  EndReason reason = EndReason::Quit;
  Summary summary;

  // Appends one frame step, extending the last run when the step is the same.
  void AddStep(float dt);
  // Frames the steps cover.
  long StepCount() const;

  static const char* ReasonName(EndReason reason);
};

// The document's text.
std::string WriteReplay(const ReplayFile& replay);
// A summary as the document writes it (also for dumps).
json::Value SummaryJson(const ReplayFile::Summary& summary);
// Reads a replay document; nothing, with `error` set, when the text is not a replay this game
// can read (no format field, another format, a newer version, or a malformed field).
std::optional<ReplayFile> ReadReplay(std::string_view text, std::string& error);
// Reads the file at `path` (at most kMaxFileBytes); as ReadReplay, `error` naming the file.
std::optional<ReplayFile> LoadReplay(const std::filesystem::path& path, std::string& error);
// Writes `text` to `path` through a temporary file beside it and a rename, so the path holds the
// old file or the whole new one whenever the process stops. False with `error` set on failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);
// Removes the oldest replays of `folder` (by name: names start with the time they were recorded)
// until it holds at most kMaxRuns of them and kMaxFolderBytes in all. Other files are left alone.
void PruneReplays(const std::filesystem::path& folder);
