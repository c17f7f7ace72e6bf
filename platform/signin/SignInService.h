#pragma once
// The player sign-in service: who the local player is to the online services. Until an account
// service is configured, nobody is signed in and every sign-in attempt fails, so the game behaves
// exactly as for a player who declined to sign in.
#include <functional>
#include <string>

namespace signin {

class SignInService {
 public:
  // Whether the local user is signed in now.
  static bool IsSignedIn();
  // The signed-in user's id and name; empty when nobody is signed in.
  static const std::string& UserId();
  static const std::string& UserName();
  // Asks the service to sign the local user in; `done` runs on the main thread with the outcome
  // (callers must not assume it comes later: a service that knows the answer gives it at once).
  static void SignIn(std::function<void(bool success)> done);
  // The service's name as players see it ("signing in to ..."): the setting DRAVO_SIGNIN_NAME,
  // else "Dravo Online".
  static std::string DisplayName();
  // Back to nobody signed in, with no answer pending (tests).
  static void Reset();
};

}  // namespace signin
