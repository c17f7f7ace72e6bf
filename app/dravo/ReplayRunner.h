#pragma once
// `dravo --headless --replay FILE`: plays a recorded survival run back on stores held in memory.
#include "app/dravo/Options.h"

// Returns the process exit code: 0 when the run reached the recorded figures, 3 when it did not,
// 2 when the file is no replay this game can play, 1 when the dump or picture cannot be written.
int RunReplay(const Options& options);
