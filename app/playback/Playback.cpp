#include "app/playback/Playback.h"

#include "game/data/SetupManager.h"
#include "game/replay/ReplayPlayer.h"
#include "game/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/prefs/Storage.h"

void Playback::PrepareProcess(const std::string& assetsDir) {
  engine::Resources::SetRoot(assetsDir);
  engine::Application::SetHeadless(true);
  engine::Application::SetPersistentDataPath("");
  prefs::Storage::Close();
  Scenes::RegisterAll();
}

Playback::Outcome Playback::Play(ReplayFile replay, const std::function<void(const Outcome&)>& atEnd) {
  Outcome out;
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
  engine::Engine::Reset();
  return out;
}
