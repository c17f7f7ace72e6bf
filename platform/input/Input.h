#pragma once
// Touches, the primary pointer and the keyboard, as they stood at the start of this frame. A
// backend (window events, a headless script) feeds raw events between frames; BeginFrame turns
// them into this frame's state before the engine steps.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  engine::Vec2 position;  // pixels, origin at the bottom left
  TouchPhase phase = TouchPhase::Began;
};

// One raw event as a backend feeds it. Replays record the events each frame applied and feed them
// again to play the frame back.
struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };
  Kind kind = Kind::TouchDown;
  int fingerId = 0;
  engine::Vec2 position;  // touches
  std::string key;        // keys
};

// A whole input state (touches, keys, pointer, queued events, typed text) set aside, so that
// another source can drive the input for a while and the first gets its own back untouched.
class InputSlot {
 public:
  InputSlot();
  ~InputSlot();
  InputSlot(const InputSlot&) = delete;
  InputSlot& operator=(const InputSlot&) = delete;
  struct State;

 private:
  friend class Input;
  std::unique_ptr<State> state_;
};

class Input {
 public:
  // Raw events, queued until the next BeginFrame. Pixel positions have their origin bottom left.
  static void FeedTouchDown(int fingerId, engine::Vec2 position);
  static void FeedTouchMove(int fingerId, engine::Vec2 position);
  static void FeedTouchUp(int fingerId);
  static void FeedKey(std::string_view name, bool down);
  // Typed text (UTF-8), as a keyboard, an input method or an on-screen keyboard composes it.
  static void FeedText(std::string_view utf8);

  // Applies the queued events: new touches read Began for exactly this frame, lifted ones Ended.
  static void BeginFrame();
  // The raw events the last BeginFrame applied, in the order it applied them (a lift held back a
  // frame shows in the frame it took effect).
  static const std::vector<InputEvent>& appliedEvents();
  // Drops every touch, key, typed text and queued event, and ends text entry (tests, scene resets).
  static void Reset();
  // Exchanges the input state with the one in `slot` (a fresh slot holds an empty state). Text
  // entry and its handler stay with the host. Swap again to take the first state back.
  static void Swap(InputSlot& slot);

  static int touchCount();
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();

  // The primary pointer, as a mouse button 0: the first touch that is down or began this frame.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static engine::Vec2 mousePosition();

  // Keys by name ("Left", "Right", "Escape", "Space" ...).
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);

  // The text typed since the last frame (UTF-8), whether or not text entry is on; editing keys
  // such as "Backspace" and "Return" arrive as keys, not here.
  static const std::string& inputString();
  // Text entry: asks the host to deliver typed text and, on a phone, to show its keyboard;
  // StopTextInput hides it again. The window backend installs how (SetTextInputHandler, called
  // at once with the current wish); headless runs only remember the wish.
  static void StartTextInput();
  static void StopTextInput();
  static bool textInputActive();
  static void SetTextInputHandler(std::function<void(bool on)> handler);
};

}  // namespace input
