#pragma once
// Runs the game without window or sound: a fixed step, a scripted player, a JSON dump at the end.
#include "app/dravo/Options.h"

// Returns the process exit code.
int RunHeadless(const Options& options);
