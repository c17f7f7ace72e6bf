#pragma once
// The room service's custom authentication, asked of the game server for every sign-in:
//
//   GET /roomAuth?user=<player id>&username=<name>
//   X-Room-Secret: <the secret the two share>
//   X-Room-Ticket: <the player's room ticket>
//
// The ticket is one the game server issued to the signed-in player (POST /roomTicket with the
// bearer token); it is valid for a short while and accepted once. A 200 answer holds a JSON
// object ("name", "mu", "sigma") that becomes the authentication answer the client receives.
namespace room_auth {

inline constexpr const char* kPath = "/roomAuth";
inline constexpr const char* kTicketPath = "/roomTicket";
inline constexpr const char* kSecretHeader = "X-Room-Secret";
inline constexpr const char* kTicketHeader = "X-Room-Ticket";

}  // namespace room_auth
