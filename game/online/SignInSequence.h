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
  // leaderboards. A failed sign-in hides the indicator and says on the screen's connection
  // notice that the server cannot be reached, with a retry; it changes nothing else. An answer
  // that comes after `loadingObject`'s screen has gone does nothing.
  static void Rankings(engine::Ref<engine::GameObject> loadingObject);
  // The duel variant: shows `loadingObject` only while the service is asked, then runs `search`;
  // a failure is told as for the rankings, with `retry` behind the retry button.
  static void Duel(engine::Ref<engine::GameObject> loadingObject, std::function<void()> search,
                   std::function<void()> retry);
};
