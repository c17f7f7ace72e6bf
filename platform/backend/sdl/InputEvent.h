#pragma once
// A window event as a plain record, and how it reaches the engine. The event pump makes these
// from the device once per frame; nothing here knows the device, so tests build them by hand.
#include <span>
#include <string>

#include "platform/engine/Math.h"

namespace backend::sdl {

struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, Key, Text, Resize, Pause, Quit };
  Kind kind = Kind::Quit;
  int touchId = 0;
  engine::Vec2 position;  // touches: pixels, origin bottom left
  std::string key;        // keys: the engine's key name ("Left", "Escape" ...); text: the UTF-8 typed
  bool on = false;        // keys: pressed; pause: paused
  int width = 0, height = 0;  // resize: the new size in pixels
};

// Feeds touches, keys and typed text to input::Input, sizes to engine::Screen, pauses to
// Engine::SetApplicationPaused and a quit to Application::Quit, in order.
void ApplyEvents(std::span<const InputEvent> events);

}  // namespace backend::sdl
