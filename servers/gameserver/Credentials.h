#pragma once
// Tokens and device secrets. Only their hashes are stored (BLAKE2b, hex), so a copy of the
// database does not let anyone sign in as a player; the clear values exist only in requests.
#include <string>
#include <string_view>

namespace gameserver {

// A new random bearer token (64 hex digits).
std::string NewToken();
// A new random public player id (20 hex digits).
std::string NewPlayerId();
// A new random public id of a posted run (24 hex digits).
std::string NewRunId();
// A new random id of a pending reward (16 hex digits).
std::string NewRewardId();
// The stored form of a token or device secret.
std::string HashSecret(std::string_view secret);
// The token of an "Authorization: Bearer <token>" header, or empty.
std::string BearerToken(std::string_view header);
// Compares without leaking the position of the first difference through timing.
bool SecretsEqual(std::string_view a, std::string_view b);

}  // namespace gameserver
