#include "app/dravo/ReplayRunner.h"

#include <cstdio>
#include <iostream>

#include "app/dravo/GameRun.h"
#include "game/replay/ReplayPlayer.h"
#include "game/scenes/Scenes.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PortableMath.h"
#include "platform/engine/Resources.h"
#include "platform/json/Value.h"
#include "platform/prefs/Storage.h"

namespace {

std::string MathFingerprint() {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(engine::portable::Fingerprint()));
  return text;
}

}  // namespace

int RunReplay(const Options& o) {
  std::string error;
  std::optional<ReplayFile> replay = LoadReplay(o.replay, error);
  engine::Resources::SetRoot(Scenes::AssetsDir());
  if (!replay || !ReplayPlayer::CheckContent(*replay, error)) {
    std::cerr << "dravo: cannot play " << o.replay << ": " << error << "\n";
    return 2;
  }
  backend::sdl::UseHeadlessDrivers();
  engine::Application::SetHeadless(true);
  // Nothing of a playback is kept: no data directory, the stores in memory only.
  engine::Application::SetPersistentDataPath("");
  prefs::Storage::Close();
  Scenes::RegisterAll();
  ReplayPlayer player(std::move(*replay));
  if (!player.Begin(Scenes::Survival, error)) {
    std::cerr << "dravo: cannot play " << o.replay << ": " << error << "\n";
    return 2;
  }
  while (!engine::Application::quitRequested() && player.StepFrame()) {
  }
  const bool matched = player.Matched();
  const std::string report = player.Report();
  if (matched) engine::Debug::Log(report);
  else engine::Debug::LogError(report);
  std::cout << report << "\n";
  const int code = FinishRun(o, [&](json::Value& dump) {
    json::Value r = json::Value::MakeObject();
    r.Set("matched", matched);
    r.Set("recorded", SummaryJson(player.replay().summary));
    if (const auto played = player.Result()) r.Set("played", SummaryJson(*played));
    // Two builds that disagree on a fight and on this were apart in the simulation's arithmetic.
    r.Set("mathFingerprint", MathFingerprint());
    dump.Set("replay", std::move(r));
  });
  return code != 0 ? code : matched ? 0 : 3;
}
