#pragma once
// The game's window and its renderer: accelerated with vsync when the machine has it, SDL's
// software renderer otherwise. Keeps engine::Screen at the window's size in pixels.
#include <memory>
#include <string>

#include "platform/backend/sdl/FirstPictures.h"
#include "platform/backend/sdl/PointerMapping.h"

struct SDL_Window;
struct SDL_Renderer;

namespace backend::sdl {

class SceneRenderer;

class Window {
 public:
  Window();
  ~Window();  // closes
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video, opens a resizable window of width × height titled `title` and its
  // renderer, and sets engine::Screen. Returns false with `error` set (and nothing open) on
  // failure. Pair with Close.
  bool Open(const std::string& title, int width, int height, std::string& error);
  // Before Open: decodes the pictures the last run's first frames drew, listed in `listFile`
  // (or at first in `startingList`), while the window opens, and keeps the list up to date (see
  // FirstPictures). Resources' root must be set.
  void DecodeAhead(std::string listFile, const std::string& startingList = "") {
    firstPictures_.Start(std::move(listFile), startingList);
  }
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // The size in window units (mouse positions) and in pixels (drawing, touches); they differ on
  // high-density screens.
  Extent windowSize() const { return windowSize_; }
  Extent pixelSize() const { return pixelSize_; }
  // Reads both sizes again (after a resize) and returns the size in pixels.
  Extent RefreshSize();

  // Draws the engine's current frame and shows it, then waits so that frames come at most at
  // 60 Hz without vsync (240 Hz with it): a game on a display that does not wait never spins the
  // processor.
  void DrawFrame();

  // Fills the whole display (at the desktop's resolution, no mode change) or goes back to the
  // window it was. The size change arrives as a resize event.
  void SetFullScreen(bool on);
  // Typed text arrives as text events (and a phone shows its on-screen keyboard) only while on.
  static void SetTextInput(bool on);
  bool fullScreen() const;

  const std::string& rendererName() const { return rendererName_; }
  bool vsync() const { return vsync_; }

 private:
  bool CreateRenderer(std::string& error);

  // The opening's frame and the first screen's after it: the list of first pictures names what
  // they drew, and the log says when they are shown (start-up benches wait for that line).
  static constexpr int kFirstFrames = 2;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  FirstPictures firstPictures_;
  std::unique_ptr<SceneRenderer> scene_;
  int framesDrawn_ = 0;
  Extent windowSize_, pixelSize_;
  std::string rendererName_;
  bool vsync_ = false;
  bool videoStarted_ = false;
  unsigned long long lastPresent_ = 0;  // performance counter
};

}  // namespace backend::sdl
