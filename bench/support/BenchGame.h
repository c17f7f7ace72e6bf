#pragma once
// The set-up the game's benchmarks share: a clean engine on a 1280 x 720 screen with the shipped
// assets, one fixed seed, and the shipped configuration loaded (no saved state is opened).
#include "game/data/SetupManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

namespace bench_support {

// `tutorialsPlayed` skips the three tutorial encounters, so fights start with the waves.
inline void LoadGame(bool tutorialsPlayed) {
  engine::Debug::SetEcho(false);
  engine::Engine::Reset();
  engine::Screen::SetSize(1280, 720);
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  engine::Random::InitState(7);
  SetupManager::ResetState();
  SetupManager::LoadConfiguration(*engine::Resources::LoadText("Data/Config"));
  SetupManager::tutorial1Played = SetupManager::tutorial2Played = SetupManager::tutorial3Played = tutorialsPlayed;
}

}  // namespace bench_support
