#include "platform/backend/sdl/EventPump.h"

#include <SDL.h>

#include "platform/backend/sdl/Window.h"

namespace backend::sdl {
namespace {

using Kind = InputEvent::Kind;

InputEvent Touch(Kind kind, int id, engine::Vec2 position = {}) {
  InputEvent e;
  e.kind = kind;
  e.touchId = id;
  e.position = position;
  return e;
}

}  // namespace

// These lifts carry the default position, not the last one touched. Clearing mouseDown_ also means
// that a real button release arriving later is dropped in Poll instead of lifting twice.
void EventPump::LiftAll(std::vector<InputEvent>& out) {
  if (mouseDown_) out.push_back(Touch(Kind::TouchUp, kMouseTouchId));
  mouseDown_ = false;
  for (int id : fingers_.ReleaseAll()) out.push_back(Touch(Kind::TouchUp, id));
}

void EventPump::SetPaused(bool paused, std::vector<InputEvent>& out) {
  // One trip to the background can raise several window and app events; only the first that
  // changes the state gets through, so Pause events alternate between on and off.
  if (paused == paused_) return;
  paused_ = paused;
  // A button or finger held when the window lets go would never see its lift.
  if (paused) LiftAll(out);
  // Pushed after the lifts, so the touches have ended by the time the pause is read.
  InputEvent e;
  e.kind = Kind::Pause;
  e.on = paused;
  out.push_back(e);
}

std::vector<InputEvent> EventPump::Poll(Window& window) {
  std::vector<InputEvent> out;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: {
        InputEvent e;
        e.kind = Kind::Quit;
        out.push_back(e);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touches arrive as finger events; SDL's mouse copies of them would count twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break;
        mouseDown_ = down;
        out.push_back(Touch(down ? Kind::TouchDown : Kind::TouchUp, kMouseTouchId,
                            MouseToPixels(ev.button.x, ev.button.y, window.windowSize(), window.pixelSize())));
        break;
      }
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        out.push_back(Touch(Kind::TouchMove, kMouseTouchId,
                            MouseToPixels(ev.motion.x, ev.motion.y, window.windowSize(), window.pixelSize())));
        break;
      case SDL_FINGERDOWN:
        out.push_back(Touch(Kind::TouchDown, fingers_.Acquire(ev.tfinger.fingerId),
                            FingerToPixels(ev.tfinger.x, ev.tfinger.y, window.pixelSize())));
        break;
      case SDL_FINGERMOTION:
        if (auto id = fingers_.Find(ev.tfinger.fingerId))
          out.push_back(Touch(Kind::TouchMove, *id, FingerToPixels(ev.tfinger.x, ev.tfinger.y, window.pixelSize())));
        break;
      case SDL_FINGERUP:
        if (auto id = fingers_.Release(ev.tfinger.fingerId)) out.push_back(Touch(Kind::TouchUp, *id));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (ev.key.repeat) break;
        InputEvent e;
        e.kind = Kind::Key;
        e.key = SDL_GetKeyName(ev.key.keysym.sym);
        e.on = ev.type == SDL_KEYDOWN;
        if (!e.key.empty()) out.push_back(std::move(e));
        break;
      }
      case SDL_TEXTINPUT: {
        InputEvent e;
        e.kind = Kind::Text;
        e.key = ev.text.text;
        if (!e.key.empty()) out.push_back(std::move(e));
        break;
      }
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          const Extent pixels = window.RefreshSize();
          InputEvent e;
          e.kind = Kind::Resize;
          e.width = pixels.width;
          e.height = pixels.height;
          out.push_back(e);
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // A desktop window in the background still shows the game: no pause (a duel treats a
          // pause as leaving), but a button or finger held then would never see its lift.
          LiftAll(out);
        } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          // Only minimising counts. A hide alone is no sign of the player leaving: window managers
          // show, hide and show a new window while mapping it, and a phone going to the background
          // says so with its own event (below), with or without a hide.
          SetPaused(true, out);
        } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
          SetPaused(false, out);
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: SetPaused(true, out); break;
      case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, out); break;
      default: break;
    }
  }
  return out;
}

}  // namespace backend::sdl
