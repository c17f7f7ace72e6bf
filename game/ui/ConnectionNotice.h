#pragma once
// The notice a screen shows when the game cannot reach a server it needs (the game server for
// the rankings and the duel's sign-in, the room service or the matchmaker for a duel search):
// what went wrong, in the player's language, with a retry button that runs the failed step
// again and a close button. One per screen; a screen without one leaves the failure to the log.
#include <functional>
#include <string>

#include "game/ui/PopUp.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class ConnectionNotice : public PopUp {
 public:
  static inline engine::Ref<ConnectionNotice> instance;

  engine::Ref<ui::Label> message;

  // Shows the translation of `key` on the current screen's notice, with `retry` behind its retry
  // button. False (and a log line) when the screen has none.
  static bool Tell(const std::string& key, std::function<void()> retry);
  // The retry button: closes the notice and runs the step again.
  void Retry();

  void Awake() override;
  void OnDestroy() override;

 private:
  std::function<void()> retry_;
};
