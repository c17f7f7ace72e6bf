#pragma once
// The game's part of a headless run's dump: saved state, wallet, items, the fight ..., the open popups.
#include "platform/json/Value.h"

class GameDump {
 public:
  // Adds the game's keys to `dump` (an object).
  static void Write(json::Value& dump);
};
