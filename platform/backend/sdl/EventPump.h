#pragma once
// Turns the window's pending device events into plain InputEvents, once per frame: the left
// mouse button is touch 0 (the primary pointer while no finger is down first), fingers take ids
// from 1, positions are pixels with the origin at the bottom left; keys by the engine's names
// ("Left", "Escape", "Space" ...); closing the window asks to quit; minimising and restoring the
// window (or the app going to the background and back, on a phone) pause and resume the
// application. A hide alone (a window being mapped is shown, hidden and shown again) does not
// pause. Losing focus only lifts what is held: the game stays in view and runs on.
#include <vector>

#include "platform/backend/sdl/InputEvent.h"
#include "platform/backend/sdl/PointerMapping.h"

namespace backend::sdl {

class Window;

class EventPump {
 public:
  // Takes every pending event, in order. Sizes are read from `window` (and refreshed on a resize).
  std::vector<InputEvent> Poll(Window& window);

 private:
  void LiftAll(std::vector<InputEvent>& out);
  void SetPaused(bool paused, std::vector<InputEvent>& out);

  FingerIds fingers_;
  bool mouseDown_ = false;
  bool paused_ = false;
};

}  // namespace backend::sdl
