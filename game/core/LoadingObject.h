#pragma once
// A loading indicator (a spinner or label) that a screen shows while it waits for sign-in. It
// switches its own object off 10 s of game time after it was shown, so nothing ever waits on
// screen for longer; switching it off earlier and on again starts the 10 s afresh.
#include "platform/engine/Component.h"

class LoadingObject : public engine::Component {
 public:
  static constexpr float kLifetime = 10;

  LoadingObject();
  void OnEnable() override;
  void OnDisable() override;
  // Switches the indicator's object off.
  void Close();
};
