#pragma once
// Watching another player's run: its replay, downloaded from the game server, plays in the
// survival scene as it was recorded, the watcher a spectator. The run plays on a scratch copy of
// the saved state (prefs::Storage::BeginScratch) that is dropped when the watch ends, and with
// WatchMode on nothing of it is posted, counted or shown as an advert; the watcher's values held
// in memory are set aside and put back (WatcherState). The watcher's touches and keys reach only
// the spectator's own controls: leave (the back key too) and the speed toggle; the run gets its
// recorded input and steps, one recorded frame per frame at normal speed, two at double. Pausing
// the application holds the run still.
//
// The game's runners call RunFrame for every frame, in place of the input, the presses and the
// engine's step:
//
//   Spectator::RunFrame(dt);
#include <optional>
#include <string>

#include "game/replay/ReplayFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ui {
class Button;
}

class Spectator {
 public:
  // The run as the list or the server names it.
  struct Run {
    std::string id;
    std::string name;
    std::string itemsList;
    int score = 0;
  };
  enum class State { Off, Fetching, Playing, Ended };
  // The root of the spectator's controls; the only buttons the watcher may press meanwhile.
  static constexpr const char* kHudRoot = "SpectatorHud";

  // Downloads `run`'s replay and watches it; leaving leads to build index `returnScene`.
  // `loading` shows while the download lasts. A run that cannot be watched (not kept, damaged,
  // recorded with other content, no answer) says so in the screen's notice.
  static void Watch(Run run, int returnScene, engine::Ref<engine::GameObject> loading);
  // Asks the server for the best run of today's board and watches it.
  static void WatchBest(int returnScene, engine::Ref<engine::GameObject> loading);
  // Watches `replay` from the next frame on; false, with `error` set, when it cannot be played.
  static bool Start(ReplayFile replay, Run run, int returnScene, std::string& error);

  // One frame of the game: input, presses and the engine's step, or a watched run's frames.
  static void RunFrame(float dt);
  // Back to the screen the watch began from (the back key does the same).
  static void Leave();
  // Normal and double speed in turn.
  static void ToggleSpeed();
  // Every scene's builder calls this first: a watch ends when a scene other than its own is built.
  static void BeforeSceneBuild();

  static State state();
  // From the watched scene's start to its end.
  static bool Active() { return state() == State::Playing || state() == State::Ended; }
  static const Run& run();
  static int speed();
  static bool paused();
  // The recorded frames played so far and in all.
  static long framesPlayed();
  static long framesRecorded();
  // The figures the run reached as played, and whether they are the recorded ones (once ended).
  static std::optional<ReplayFile::Summary> played();
  static const ReplayFile::Summary* recorded();
  static bool matched();

 private:
  static void Begin();
  static void End();
  static void Controls();
  static void StepRun();
  static bool Holds(const ui::Button& button);
};
