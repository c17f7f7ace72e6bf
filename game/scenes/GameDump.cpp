#include "game/scenes/GameDump.h"

void GameDump::Write(json::Value& /*dump*/) {}
