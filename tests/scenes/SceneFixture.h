#pragma once
// A fresh world and saved state with the game data loaded, a 1280 x 720 screen, and frames run as
// the game runs them: input, the interface's presses, the engine.
#include "../data/DataFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

class SceneTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Load();
    engine::Screen::SetSize(1280, 720);
    input::Input::Reset();
    ui::EventSystem::Reset();
  }
  void TearDown() override {
    input::Input::Reset();
    ui::EventSystem::Reset();
    DataTest::TearDown();
  }
  static void Frames(int n = 1, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) {
      input::Input::BeginFrame();
      ui::EventSystem::Process();
      engine::Engine::Step(dt);
    }
  }
};

// A SceneTest with the game's own configuration and art, for screens built as the game builds them.
class ContentSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
    SetupManager::ResetState();
    SetupManager::Setup();
  }
};

