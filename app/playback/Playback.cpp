#include "app/playback/Playback.h"

#include "game/data/SetupManager.h"
#include "game/replay/ReplayPlayer.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/input/Input.h"
#include "platform/prefs/Storage.h"
#include "platform/ui/EventSystem.h"

void Playback::PrepareProcess(const std::string& assetsDir) {
  engine::Resources::SetRoot(assetsDir);
  engine::Application::SetHeadless(true);
  engine::Application::SetPersistentDataPath("");
  prefs::Storage::Close();
  Scenes::RegisterAll();
}

namespace {

// What one run leaves behind that the next must not find: the world, the devices' state, the
// game's class-level state.
void ClearWorld() {
  engine::Engine::Reset();
  input::Input::Reset();
  ui::EventSystem::Reset();
  SetupManager::ResetState();
}

}  // namespace

Playback::Outcome Playback::Play(ReplayFile replay, const std::function<void(const Outcome&)>& atEnd) {
  Outcome out;
  ClearWorld();
  {
    ReplayPlayer player(std::move(replay));
    if (player.Begin(Scenes::Survival, out.error)) {
      out.played = true;
      bool first = true;
      const auto readStart = [&] {
        first = false;
        out.itemsList = SetupManager::GetItemsJsonString();
        out.mastery = SetupManager::mastery;
      };
      while (!engine::Application::quitRequested() && player.StepFrame())
        if (first) readStart();
      if (first) readStart();
      out.frames = player.frame();
      out.matched = player.Matched();
      out.result = player.Result();
      out.report = player.Report();
    }
    if (atEnd) atEnd(out);
  }
  ClearWorld();
  // The log is the run's: a process that plays many runs must not keep every line of them all.
  engine::Debug::ClearLog();
  return out;
}
