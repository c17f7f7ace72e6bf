#pragma once
// Turns new touches into "OnInput" moves: right half 1, left half -1, at most one of each per
// frame. The top-right corner belongs to the settings button and swallows the frame's touches;
// touches the interface took (a button, a popup, the loading screen) are not taps. On a desktop
// the Right and D keys tap the right half, Left and A the left one, through the same path.
// Nothing reaches the fight while the loading screen is changing scenes. Switching this
// component's object off is the fight's input switch.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class InputManager : public engine::Component {
 public:
  static inline engine::Ref<InputManager> instance;

  float width = 0, height = 0;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The side a key taps: 1 for Right and D, -1 for Left and A, 0 for any other key.
  static int KeySide(const char* name);
  // Whether a touch at `position` (pixels, origin bottom left) falls in the top-right corner that
  // opens the settings on a width x height screen. Such a touch is never a tap of the fight.
  static bool InSettingsCorner(engine::Vec2 position, float width, float height);
  // Whether the primary pointer's press this frame is the fight's to take: not in the settings
  // corner, not on the interface, and not while the game is paused.
  static bool PointerPressIsTap();
};
