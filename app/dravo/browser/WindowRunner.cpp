// The game in a browser page: the page's own animation frames drive the game, one frame each,
// so nothing here ever waits. The page (shell.html beside this file) sizes the canvas, mounts the saved
// state's folder on the browser's storage and writes it through when a frame has saved.
#include "app/dravo/WindowRunner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include "app/dravo/GameRun.h"
#include "game/online/Spectator.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/backend/sdl/AudioDevice.h"
#include "platform/backend/sdl/EventPump.h"
#include "platform/backend/sdl/Window.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace {

// A tab left in the background gets no frames; coming back must not throw the fight a huge step.
constexpr float kMaxFrameSeconds = 0.1f;

using Clock = std::chrono::steady_clock;

struct Page {
  Options options;
  backend::sdl::Window window;
  backend::sdl::AudioDevice sound;
  backend::sdl::EventPump pump;
  Clock::time_point last = Clock::now();
  float dt = 1.0f / 60;
  long frames = 0;
};

bool LimitReached(const Page& p) {
  if (p.options.frames) return p.frames >= *p.options.frames;
  if (p.options.seconds) return engine::Time::unscaledTimeExact() >= *p.options.seconds;
  return false;
}

void Finish(Page& p) {
  emscripten_cancel_main_loop();
  FinishRun(p.options);
  p.sound.Close();
  EM_ASM({ if (Module.dravoEnded) Module.dravoEnded(); });
}

void Frame(void* arg) {
  Page& p = *static_cast<Page*>(arg);
  if (engine::Application::quitRequested() || LimitReached(p)) return Finish(p);
  backend::sdl::ApplyEvents(p.pump.Poll(p.window));
  if (engine::Application::quitRequested()) return Finish(p);
  Spectator::RunFrame(p.dt);
  p.sound.Submit();
  p.window.DrawFrame();
  ++p.frames;
  // Every save of the frame has ended by now: the page writes the saved state through whole.
  EM_ASM({ if (Module.dravoFrameDone) Module.dravoFrameDone($0); }, p.frames);
  const auto now = Clock::now();
  p.dt = std::min(std::chrono::duration<float>(now - p.last).count(), kMaxFrameSeconds);
  p.last = now;
}

}  // namespace

int RunWindowed(const Options& o) {
  if (!o.script.empty()) std::cerr << "dravo: --script runs headless only; ignored in a page\n";
  // Lives as long as the page: the browser calls Frame after this returns.
  auto* page = new Page();
  page->options = o;
  std::string error;
  if (!page->window.Open("Dravo", o.width, o.height, error)) {
    std::cerr << "dravo: " << error << "\n";
    return 1;
  }
  page->options.width = page->window.pixelSize().width;
  page->options.height = page->window.pixelSize().height;
  engine::Screen::SetFullScreenHandler([page](bool on) { page->window.SetFullScreen(on); });
  input::Input::SetTextInputHandler(backend::sdl::Window::SetTextInput);
  // The browser lets sound start only after a touch; SDL resumes it at the first one.
  page->sound.Open();
  ads::HouseAdNetwork::SetFillByDefault(true);
  if (const int failed = StartRun(page->options, o.scene)) return failed;
  emscripten_set_main_loop_arg(Frame, page, 0, 0);
  return 0;
}
