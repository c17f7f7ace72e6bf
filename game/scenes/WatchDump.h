#pragma once
// The dump's "watch" (a watched run: its state, the run, speed, pause, the frames played and, at
// its end, the figures as played and recorded) and "lastRun" (the server's check of the latest
// posted run).
#include "platform/json/Document.h"

class WatchDump {
 public:
  // Sets "watch" while a run is watched or fetched, and "lastRun" once a run has been posted.
  static void Write(json::Value& dump);
};
