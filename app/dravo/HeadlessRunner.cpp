/*
 * Drives the game frame by frame at a fixed step, with no display. A replay goes whole to
 * RunReplay. Otherwise the script is read before the game boots, StartRun loads the scene, and
 * each pass of the loop applies the script's due actions, completes web requests and runs one
 * frame. FinishRun comes last, and only after a successful StartRun.
 */
#include "app/dravo/HeadlessRunner.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <iostream>
#include <sstream>

#include "app/dravo/GameRun.h"
#include "app/dravo/ReplayRunner.h"
#include "app/dravo/Script.h"
#include "game/online/Spectator.h"
#include "game/replay/ButtonPress.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/web/WebRequest.h"

namespace {

// Quit only raises the flag: the caller still applies the other actions due in that frame, then
// leaves without running it.
void Apply(const ScriptAction& a, bool& quit) {
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::TouchDown: input::Input::FeedTouchDown(a.id, {a.x, a.y}); break;
    case K::TouchUp: input::Input::FeedTouchUp(a.id); break;
    case K::KeyDown: input::Input::FeedKey(a.name, true); break;
    case K::KeyUp: input::Input::FeedKey(a.name, false); break;
    case K::Text: input::Input::FeedText(a.name); break;
    case K::Pause: engine::Engine::SetApplicationPaused(a.paused); break;
    case K::Quit: quit = true; break;
    case K::Click:
      // A click that finds nothing to press is logged and the run goes on.
      switch (PressButton(a.name)) {
        case PressResult::NoButton: engine::Debug::LogError("script: no button at " + a.name); break;
        case PressResult::NotPressable:
          engine::Debug::LogWarning("script: the button at " + a.name + " is not clickable");
          break;
        case PressResult::Pressed: break;
      }
      break;
    case K::ClickAt:
      if (PressButtonAt({a.x, a.y}) != PressResult::Pressed) {
        std::ostringstream at;
        at << a.x << ", " << a.y;
        engine::Debug::LogWarning("script: no button to press at " + at.str());
      }
      break;
  }
}

// An empty path succeeds and leaves `script` empty, so the return value alone tells failure from
// having no script.
bool LoadScript(const std::string& path, std::optional<Script>& script) {
  if (path.empty()) return true;
  std::ifstream in(path);
  if (!in) {
    std::cerr << "dravo: cannot read script " << path << "\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  script = Script::Parse(text.str(), error);
  if (!script) std::cerr << "dravo: " << error << "\n";
  return script.has_value();
}

}  // namespace

int RunHeadless(const Options& o) {
  if (!o.replay.empty()) return RunReplay(o);
  std::optional<Script> script;
  if (!LoadScript(o.script, script)) return 2;
  backend::sdl::UseHeadlessDrivers();  // screenshots use SDL, which must not look for a display
  engine::Application::SetHeadless(true);
  if (const int failed = StartRun(o, o.scene)) return failed;
  // --frames wins over --seconds: 2 seconds at a step of 1/60 make 120 frames. With neither, -1
  // lets the script decide the end, and a run without a script stops after 600 frames.
  const long frameLimit = o.frames ? *o.frames
                          : o.seconds ? FramesIn(*o.seconds, o.dt).value_or(kMaxFrames)
                                      : (script ? -1 : 600);
  bool quit = false;
  auto pacedUntil = std::chrono::steady_clock::now();
  for (long frame = 1; !quit && !engine::Application::quitRequested(); ++frame) {
    if (frameLimit >= 0 && frame > frameLimit) break;
    // The frame that takes the last action still runs, and the loop ends at the top of the next.
    // An empty script is done at once, yet gets its first frame.
    if (frameLimit < 0 && script && script->done() && frame > 1) break;  // ran to the script's end
    if (script) {
      const auto logged = [](const std::string& text) { return engine::Debug::Contains(text); };
      for (const auto& a : script->TakeDue(frame, engine::Time::unscaledTimeExact(), logged)) Apply(a, quit);
    }
    if (quit) break;
    // Answers arrive in the frame after their request, so a run plays out the same however fast
    // the machine and the network are.
    web::WebRequest::FinishInFlight(web::WebRequest::kTotalLimit);
    Spectator::RunFrame(o.dt);
    const auto now = std::chrono::steady_clock::now();
    if (!engine::Application::realTimePacing()) {
      pacedUntil = now;
      continue;
    }
    // The deadline moves on from the previous deadline, so a frame's own work shortens its sleep:
    // 5 ms of work at 1/60 leaves about 11.7 ms.
    pacedUntil += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.dt));
    if (pacedUntil < now) pacedUntil = now;  // a slow frame is not made up for by rushing later ones
    std::this_thread::sleep_until(pacedUntil);
  }
  return FinishRun(o);
}
