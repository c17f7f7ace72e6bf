#pragma once
// The player sign-in service: who the local player is to the online services. Ours signs in to
// the game server (GameServer): the installation proves itself with a device secret made once
// and kept in the protected store, and the server answers with the player's id, a token for
// later requests and the name it knows. The same installation always gets the same player back.
// The id, token and name are kept in the protected store too, so a player stays signed in
// across runs for as long as the game server stays the same one. Without a game server nobody
// is signed in and every sign-in attempt fails, as for a player who declined to sign in.
// Neither the token nor the device secret is ever written to the log.
#include <functional>
#include <string>

namespace signin {

class SignInService {
 public:
  // The protected store's keys of the service. They are a file format: never renamed.
  static constexpr const char* kDeviceKey = "signinDevice";
  static constexpr const char* kServerKey = "signinServer";
  static constexpr const char* kPlayerIdKey = "signinPlayerId";
  static constexpr const char* kTokenKey = "signinToken";
  static constexpr const char* kNameKey = "signinName";
  // The device secret's length in characters (hex digits of 32 random bytes).
  static constexpr size_t kDeviceSecretLength = 64;

  // Whether the local user is signed in now.
  static bool IsSignedIn();
  // The signed-in user's id and name; empty when nobody is signed in.
  static const std::string& UserId();
  static const std::string& UserName();
  // Asks the service to sign the local user in; `done` runs on the main thread with the outcome
  // (callers must not assume it comes later: a service that knows the answer gives it at once).
  // Ours answers from the frame loop once the server has; a call while an attempt is under way
  // waits for that attempt's answer.
  static void SignIn(std::function<void(bool success)> done);
  // The name the player signs in with (the player's name in the game); sent with each sign-in.
  static void SetLocalName(std::string name);
  // The signed-in player took a new name (the game server has been told, or is being told):
  // UserName gives it from now on. Nothing when nobody is signed in.
  static void Rename(const std::string& name);
  // The token that proves the signed-in player to the game server, for an "Authorization:
  // Bearer" header; empty when nobody is signed in. Never log it.
  static std::string Token();
  // Asks the game server for a room ticket: what the room service takes at sign-in instead of
  // the token, valid for a short while and once. `done` runs on the main thread with the ticket,
  // or with an empty one (and a log line) when nobody is signed in or the server refused. Never
  // log the ticket.
  static void RoomTicket(std::function<void(const std::string& ticket)> done);
  // Forgets the signed-in player (the device secret stays, so signing in again gives the same
  // player back).
  static void SignOut();
  // The service's name as players see it ("signing in to ..."): the setting DRAVO_SIGNIN_NAME,
  // else "Dravo Online".
  static std::string DisplayName();
  // Drops any attempt under way without answering it and forgets the local name (tests); who
  // is signed in is what the protected store holds.
  static void Reset();
};

}  // namespace signin
