#pragma once
// Runs the game in a window: real frame time, mouse, touch and keyboard, until the window is
// closed (or --frames / --seconds of real time have passed). Escape belongs to the game: it
// closes the topmost popup or opens the settings.
#include "app/dravo/Options.h"

// Returns the process exit code.
int RunWindowed(const Options& options);
