/*
 * Checks a recorded run, plays it back and turns the outcome into a report and an exit code.
 * Playback::Play calls back while the played world still stands, and the dump and picture are made
 * there through FinishRun. Its code leaves the callback in `finished`.
 */
#include "app/dravo/ReplayRunner.h"

#include <cstdio>
#include <iostream>

#include "app/dravo/GameRun.h"
#include "app/playback/Playback.h"
#include "game/replay/ReplayPlayer.h"
#include "game/scenes/Scenes.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/engine/Log.h"
#include "platform/engine/PortableMath.h"
#include "platform/engine/Resources.h"
#include "platform/json/Value.h"

namespace {

std::string MathFingerprint() {
  // Sixteen hex digits, padded with zeros, and the terminator.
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
  backend::sdl::UseHeadlessDrivers();  // the picture, if one is asked for, is drawn with SDL
  Playback::PrepareProcess(Scenes::AssetsDir());
  // Copied now because the replay is moved into Play, while the dump still needs the recorded
  // figures.
  const ReplayFile::Summary recorded = replay->summary;
  int finished = 0;
  const Playback::Outcome played = Playback::Play(std::move(*replay), [&](const Playback::Outcome& p) {
    // Play calls back even when the run could not begin; that error is printed after it returns.
    if (!p.played) return;
    if (p.matched) engine::Debug::Log(p.report);
    else engine::Debug::LogError(p.report);
    std::cout << p.report << "\n";
    finished = FinishRun(o, [&](json::Value& dump) {
      json::Value r = json::Value::MakeObject();
      r.Set("matched", p.matched);
      r.Set("recorded", SummaryJson(recorded));
      if (p.result) r.Set("played", SummaryJson(*p.result));
      // Two builds that disagree on a fight and on this were apart in the simulation's arithmetic.
      r.Set("mathFingerprint", MathFingerprint());
      dump.Set("replay", std::move(r));
    });
  });
  if (!played.played) {
    std::cerr << "dravo: cannot play " << o.replay << ": " << played.error << "\n";
    return 2;
  }
  // A failed write outranks a mismatch: 1 is returned even where the figures differ, otherwise 3
  // for a mismatch.
  return finished != 0 ? finished : played.matched ? 0 : 3;
}
