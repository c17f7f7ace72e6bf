#pragma once
// Presses buttons with the pointer. Once per frame, between Input::BeginFrame and the engine's
// step, Process looks at every touch (the mouse is touch 0) that began this frame and presses the
// topmost button under it: the last drawn of the active, enabled, interactable buttons whose
// rectangle holds the touch, among the canvases by their order. A canvas group with
// `blocksRaycasts` on catches the pointer over its whole rectangle, so nothing beneath it is
// pressed; with it off the group and everything below it let the pointer through, buttons
// included. A button that cannot be pressed (not interactable, or in a group that is not) lets the
// search go on beneath it.
//
// A touch that began on a button or on a blocking panel belongs to the interface for as long as it
// lasts. Game code that reads taps skips those:
//
//   for (const input::Touch& t : input::Input::touches())
//     if (t.phase == input::TouchPhase::Began && !ui::EventSystem::TouchOverInterface(t.fingerId)) ...
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace ui {

class Button;

class EventSystem {
 public:
  struct Hit {
    engine::Ref<Button> button;  // the button a press there would press; none when there is none
    bool overInterface = false;  // the interface catches the pointer there (a button or a blocking panel)
  };

  // What a pointer at `position` (pixels, origin bottom left) meets on a width × height screen.
  static Hit Raycast(engine::Vec2 position, int width, int height);
  // The same on engine::Screen's size.
  static Hit Raycast(engine::Vec2 position);

  // Presses the buttons under the touches that began this frame and notes which touches the
  // interface took. Call once per frame after Input::BeginFrame, before the engine steps.
  static void Process();
  // Presses the button at `position` on engine::Screen's size, as a tap there would, without
  // any touch; returns whether a button was pressed.
  static bool ClickAt(engine::Vec2 position);

  // Whether the touch `fingerId` began over the interface (it stays so until it is lifted).
  static bool TouchOverInterface(int fingerId);
  // Whether the primary pointer (the first touch) began over the interface; false with no touch.
  static bool PointerOverInterface();

  // Forgets which touches the interface took (tests, scene resets).
  static void Reset();
};

}  // namespace ui
