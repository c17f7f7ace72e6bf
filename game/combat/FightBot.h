#pragma once
// A simple built-in player for headless runs: it touches the screen toward the nearest front
// enemy within reach (and toward a brute or blinker that answered a strike), one tap at a time,
// through the same touch path a player's finger takes.
#include "platform/engine/Component.h"

class FightBot : public engine::Component {
 public:
  static constexpr int kFinger = 7;

  // Taps so far (for reports).
  int taps = 0;

  void Update() override;

  // The side the bot would tap now: 1, -1, or 0 for none.
  static int ChooseSide();

 private:
  bool touchDown_ = false;
};
