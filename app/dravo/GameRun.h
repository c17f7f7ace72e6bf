#pragma once
// The start and the end of a game run, shared by the headless and the windowed runner.
#include <functional>

#include "app/dravo/Options.h"

namespace json {
class Value;
}

// Sets the screen size, boots the game, adds the bot when asked and loads `scene`. Returns 0 when
// the game runs (pair with FinishRun), else the process exit code: 1 when the game cannot start,
// 2 when there is no such scene.
int StartRun(const Options& options, int scene);
// Writes the screenshot and the dump the options ask for, tells every component the application
// quits and closes the game. Returns the process exit code: 1 when a file could not be written.
// `addToDump` may add keys of its own to the dump.
int FinishRun(const Options& options, const std::function<void(json::Value&)>& addToDump = {});
