#pragma once
// The fight's part of a headless run's dump.
#include "platform/json/Value.h"

class FightDump {
 public:
  // Fills `fight` (made an object) with the player, the living enemies and the difficulty.
  // Returns false and leaves `fight` untouched when no fight is loaded.
  static bool Write(json::Value& fight);
};
