/*
 * Replays a batch of recorded events into the engine's static entry points, one call per event in
 * list order, so a press listed before its release also arrives first. Each kind reads only its
 * own fields of the record and ignores the rest.
 */
#include "platform/backend/sdl/InputEvent.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace backend::sdl {

void ApplyEvents(std::span<const InputEvent> events) {
  using K = InputEvent::Kind;
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case K::TouchDown: input::Input::FeedTouchDown(e.touchId, e.position); break;
      case K::TouchMove: input::Input::FeedTouchMove(e.touchId, e.position); break;
      case K::TouchUp: input::Input::FeedTouchUp(e.touchId); break;
      case K::Key: input::Input::FeedKey(e.key, e.on); break;
      case K::Text: input::Input::FeedText(e.key); break;
      case K::Resize: engine::Screen::SetSize(e.width, e.height); break;
      case K::Pause: engine::Engine::SetApplicationPaused(e.on); break;
      case K::Quit: engine::Application::Quit(); break;
    }
  }
}

}  // namespace backend::sdl
