#include "platform/backend/sdl/Window.h"

#include <SDL.h>

#include "platform/backend/sdl/SceneRenderer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preload.h"

namespace backend::sdl {

Window::Window() = default;

Window::~Window() { Close(); }

bool Window::Open(const std::string& title, int width, int height, std::string& error) {
  Close();
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
  // Without it Windows draws the window at its nominal size and stretches that picture over a
  // high-density screen, blurring every letter; with it the drawable size is the real pixels.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    Close();
    return false;
  }
  if (!CreateRenderer(error)) {
    Close();
    return false;
  }
  scene_ = std::make_unique<SceneRenderer>(renderer_);
  scene_->textures().SetFirstPictures(&firstPictures_);
  // Pictures a scene lists are made textures of this window before its first frame is drawn.
  engine::Preload::SetLoader(engine::Preload::Kind::Picture, [this](const std::string& path) {
    if (scene_) scene_->textures().Preload(path);
  });
  const Extent pixels = RefreshSize();
  engine::Screen::SetSize(pixels.width, pixels.height);
  engine::Debug::Log("window " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + " with the " +
                     rendererName_ + " renderer" + (vsync_ ? ", vsync" : ", no vsync"));
  lastPresent_ = SDL_GetPerformanceCounter();
  return true;
}

bool Window::CreateRenderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("no renderer for the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    rendererName_ = info.name;
    // The software renderer may report vsync without waiting for the display: pace it ourselves.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  }
  return true;
}

void Window::Close() {
  if (scene_) engine::Preload::SetLoader(engine::Preload::Kind::Picture, {});
  if (scene_) firstPictures_.Finish();  // a run shorter than the first frames
  scene_.reset();  // textures before their renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

Extent Window::RefreshSize() {
  if (!window_) return {};
  SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
  if (SDL_GetRendererOutputSize(renderer_, &pixelSize_.width, &pixelSize_.height) != 0) pixelSize_ = windowSize_;
  return pixelSize_;
}

void Window::SetTextInput(bool on) {
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void Window::SetFullScreen(bool on) {
  if (!window_ || on == fullScreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    engine::Debug::LogWarning(std::string("cannot ") + (on ? "fill the screen: " : "leave full screen: ") + SDL_GetError());
}

bool Window::fullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::DrawFrame() {
  if (!renderer_) return;
  scene_->Draw(pixelSize_.width, pixelSize_.height);
  SDL_RenderPresent(renderer_);
  if (++framesDrawn_ == kFirstFrames) {
    engine::Debug::Log("the first screen is shown");
    firstPictures_.Finish();
  }
  // Without vsync, wait out the rest of a 60 Hz frame. With it, still never run faster than
  // 240 Hz: offscreen and some virtual displays report vsync and return at once.
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 frame = frequency / (vsync_ ? 240 : 60), spent = SDL_GetPerformanceCounter() - lastPresent_;
  if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000 / frequency));
  lastPresent_ = SDL_GetPerformanceCounter();
}

}  // namespace backend::sdl
