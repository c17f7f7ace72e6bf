// Once the first frames have loaded the pictures and grown the buffers, drawing a whole fight (a
// crowd with range markers, the dressed fighter with cape, trails and glow, the interface over it)
// allocates nothing, frame after frame, while the figures move.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/combat/FightTemplate.h"
#include "game/data/SetupManager.h"
#include "platform/backend/sdl/SceneRenderer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/input/Input.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr int kW = 1280, kH = 720;

void Step() {
  input::Input::BeginFrame();
  engine::Engine::Step(1.f / 60);
}

TEST(FrameAllocation, ADrawnFightAllocatesNothingAfterItsFirstFrames) {
  engine::Debug::SetEcho(false);
  engine::Engine::Reset();
  engine::Screen::SetSize(kW, kH);
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  engine::Random::InitState(7);
  SetupManager::ResetState();
  SetupManager::LoadConfiguration(*engine::Resources::LoadText("Data/Config"));
  SetupManager::tutorial1Played = SetupManager::tutorial2Played = SetupManager::tutorial3Played = true;
  SetupManager::isRangeMarkersOn = true;
  FightScene fight = FightTemplate::Build();
  Step();
  fight.player->dresser->DressWithJSON("6;dagger4;hat2;bracelet1;cape12;skin3");
  fight.player->dresser->SetUpTrails(*SetupManager::items.at("dagger4"));
  fight.npcManager->SpawnNewWave("1111111111 | 1111111111");
  for (auto& side : fight.npcManager->npcs)
    for (auto& n : side)
      if (n->rangeMarker) n->rangeMarker->gameObject().SetActive(true);
  for (int f = 0; f < 10; ++f) Step();

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  long drawing = 0;
  {
    backend::sdl::SceneRenderer scene(renderer);
    for (int f = 0; f < 3; ++f) {
      scene.Draw(kW, kH);
      Step();
    }
    const uint64_t calls = scene.drawCalls();
    for (int f = 0; f < 60; ++f) {
      const long before = test_support::allocations;
      test_support::counting = true;
      scene.Draw(kW, kH);
      test_support::counting = false;
      drawing += test_support::allocations - before;
      Step();  // the enemies walk in and the figures' animations go on between frames
    }
    EXPECT_GT(scene.drawCalls(), calls);  // the frames did draw
  }
  EXPECT_EQ(drawing, 0);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  engine::Engine::Reset();
  engine::Debug::ClearLog();
}

}  // namespace
