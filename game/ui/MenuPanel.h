#pragma once
// A menu panel that plays its animation player's "Open" and "Close" states. Opening waits
// 0.66 s of game time first (so a scene's panels come in after the loading screen has faded);
// a Close within that wait does not cancel the coming "Open".
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Animator.h"

class MenuPanel : public engine::Component {
 public:
  static constexpr float kOpenDelay = 0.66f;

  // Must have states "Open" and "Close"; taken from the panel's object at creation when unset.
  engine::Ref<ui::Animator> animator;
  bool isOpen = false;

  MenuPanel();
  // Plays "Close" at once and clears isOpen.
  virtual void Close();
  // After kOpenDelay seconds of game time sets isOpen and plays "Open".
  virtual void Open();
  void Awake() override;

 private:
  void OpenNow();
};
