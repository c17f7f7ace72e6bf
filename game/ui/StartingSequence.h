#pragma once
// The main menu's entrance: Go opens the menu's main panel (which comes in after its delay, once
// the loading screen has cleared).
#include "game/ui/MenuPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class StartingSequence : public engine::Component {
 public:
  engine::Ref<MenuPanel> main;

  // Opens `main`; nothing when it is unset.
  void Go();
};
