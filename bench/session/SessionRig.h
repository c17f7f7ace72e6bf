#pragma once
// A whole game session in this process, as `dravo --headless --bot` runs it, for soaks and
// memory measurements: the saved state in a folder of its own, the bot playing survival again and
// again. The bot is made to stop now and then so the fighter falls and scenes load repeatedly.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "platform/engine/Ref.h"

class CharacterController;

class SessionRig {
 public:
  // Boots the game on `dataDir`, with the tutorial done when `skipTutorial`, and starts at the
  // opening scene when the menus exist (the bot taps through them), else in the survival fight.
  SessionRig(const std::filesystem::path& dataDir, uint64_t seed, bool skipTutorial);
  ~SessionRig();

  // Runs `seconds` of game at 60 frames a second.
  void Run(double seconds);
  // Quits as the game does and closes the saved state.
  void Quit();

  int runs() const { return runs_; }
  int sceneLoads() const { return sceneLoads_; }
  // Resident memory of this process in bytes.
  static size_t ResidentBytes();

 private:
  void Frame();
  void WatchRun();

  std::mt19937 random_;
  engine::Ref<CharacterController> fighter_;
  double botStopsAt_ = 0, deadSince_ = -1;
  int runs_ = 0, sceneLoads_ = 0, lastScene_ = -1;
  bool quit_ = false;
};
