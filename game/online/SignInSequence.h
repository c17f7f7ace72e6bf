#pragma once
// The sign-in sequence the rankings and duel buttons run before they talk to the game server:
// sign in with the platform service (showing the screen's loading indicator), adopt its id,
// post the best score kept while signed out, then go on to the leaderboards or the duel search.
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class SignInSequence {
 public:
  // The rankings variant: shows `loadingObject` first, ends by authenticating and loading the
  // leaderboards. A failed sign-in hides the indicator and changes nothing else.
  static void Rankings(engine::Ref<engine::GameObject> loadingObject);
  // The duel variant: shows `loadingObject` only while the service is asked, then runs `search`.
  static void Duel(engine::Ref<engine::GameObject> loadingObject, std::function<void()> search);
};
