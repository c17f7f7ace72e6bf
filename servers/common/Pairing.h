#pragma once
// The matchmaker's word that it paired two searchers into a room: one pass per side, which the
// matchmaker hands only to that side's player with the room message. A pass reads
// "<pairing time in ms since 1970>.<side, 1 or 2>.<64 hex digits>", the digits being
// HMAC-SHA256 of the room name, the side and the time under a secret the matchmaker shares with
// the room service and the game server. The room service seats a player only on the side its
// pass names, and the game server rates a duel only when both sides hold passes of the room.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace servers {

struct PairingPass {
  std::int64_t timeMs = 0;
  int side = 0;  // 1 (the room's team 1) or 2
};

// The pass for `side` of the pairing into `room` made at `timeMs`.
std::string SignPairing(std::string_view secret, std::string_view room, int side, std::int64_t timeMs);
// The pass's time and side when it is one of `room` signed under `secret` (compared in constant
// time); nothing for anything else, and always nothing under an empty secret.
std::optional<PairingPass> ReadPairing(std::string_view secret, std::string_view room, std::string_view pass);

}  // namespace servers
