#pragma once
// The dump's "duel": the matchmaking (status, priority), the participants and, in the duel
// scene, the duel manager (state, master role, countdown stamp, the waves spawned in order)
// and the results the HUD showed.
#include "platform/json/Document.h"

class DuelDump {
 public:
  // Sets "duel" on `dump` when a matchmaking manager exists.
  static void Write(json::Value& dump);
};
