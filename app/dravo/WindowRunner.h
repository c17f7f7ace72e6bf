#pragma once
// Runs the game in a window: real frame time, mouse, touch and keyboard, until the window is
// closed or Escape is pressed (or --frames / --seconds of real time have passed).
#include "app/dravo/Options.h"

// Returns the process exit code.
int RunWindowed(const Options& options);
