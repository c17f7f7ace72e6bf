#include "app/dravo/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/dravo/GameRun.h"
#include "game/online/Spectator.h"
#include "game/scenes/Scenes.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/backend/sdl/AudioDevice.h"
#include "platform/backend/sdl/EventPump.h"
#include "platform/backend/sdl/Window.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace {

// A long stall (a dragged window, a debugger) must not throw the fight a huge step.
constexpr float kMaxFrameSeconds = 0.1f;

bool LimitReached(const Options& o, long framesRun) {
  if (o.frames) return framesRun >= *o.frames;
  if (o.seconds) return engine::Time::unscaledTimeExact() >= *o.seconds;
  return false;
}

}  // namespace

int RunWindowed(const Options& o) {
  if (!o.script.empty()) std::cerr << "dravo: --script runs headless only; ignored in a window\n";
  backend::sdl::Window window;
  engine::Resources::SetRoot(Scenes::AssetsDir());
  window.DecodeAhead(o.dataDir + "/first-pictures.txt", Scenes::AssetsDir() + "/FirstPictures.txt");
  std::string error;
  if (!window.Open("Dravo", o.width, o.height, error)) {
    std::cerr << "dravo: " << error << "\n";
    return 1;
  }
  Options sized = o;  // the window may have come out at another size than asked
  sized.width = window.pixelSize().width;
  sized.height = window.pixelSize().height;
  // The game's full-screen wish (the saved setting, F11) reaches this window while it is open.
  struct FullScreenLink {
    explicit FullScreenLink(backend::sdl::Window& w) {
      engine::Screen::SetFullScreenHandler([&w](bool on) { w.SetFullScreen(on); });
      // Desktop SDL starts with text entry on; the game turns it on only where it takes a name.
      input::Input::SetTextInputHandler(backend::sdl::Window::SetTextInput);
    }
    ~FullScreenLink() {
      engine::Screen::SetFullScreenHandler({});
      input::Input::SetTextInputHandler({});
    }
  } link(window);
  backend::sdl::AudioDevice sound;
  sound.OpenInBackground();  // without a device the game plays silent; it says why
  // A player's game shows its house adverts; headless runs only when asked.
  ads::HouseAdNetwork::SetFillByDefault(true);
  if (const int failed = StartRun(sized, o.scene)) return failed;
  backend::sdl::EventPump pump;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  float dt = 1.0f / 60;
  for (long frames = 0; !engine::Application::quitRequested() && !LimitReached(o, frames); ++frames) {
    backend::sdl::ApplyEvents(pump.Poll(window));
    if (engine::Application::quitRequested()) break;
    Spectator::RunFrame(dt);
    sound.Submit();
    window.DrawFrame();
    const auto now = Clock::now();
    dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
    last = now;
  }
  const int code = FinishRun(sized);
  sound.Close();
  return code;
}
