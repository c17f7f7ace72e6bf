#pragma once
// The matchmaking server's wire format, shared by the game and the server: the search request a
// player sends once connected, and the room message the server answers both players of a pair
// with. Each side then closes with its reason: the game with "bye", the server with "priority"
// when it sends a long-waiting player back to reconnect with a higher priority.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/MessageReader.h"
#include "platform/net/MessageWriter.h"

namespace net::matchmaking {

inline constexpr const char* kAppIdentifier = "Dravo-Matchmaking";
inline constexpr int kPort = 1946;
inline constexpr std::uint8_t kSearchRequest = 0xC0;
inline constexpr std::uint8_t kRoomMessage = 'K';
inline constexpr const char* kReasonBye = "bye";
inline constexpr const char* kReasonPriority = "priority";
// The player property under which a paired player shows the room service its pass (below).
inline constexpr const char* kPairingProperty = "pairing";

struct SearchRequest {
  double mu = 25.0;
  double sigma = 5.0;
  std::int32_t priority = 0;
};

struct RoomMessage {
  std::string roomName;
  bool isTeam1 = false;
  // The matchmaker's signed pass to this side of the room (empty from a matchmaker that signs
  // nothing); the game hands it on to the room service unread.
  std::string pairing;
};

// kind byte 0xC0, mu and sigma as 64-bit floats, priority as a 32-bit signed integer: 21 bytes.
inline void Write(MessageWriter& out, const SearchRequest& request) {
  out.WriteByte(kSearchRequest);
  out.WriteDouble(request.mu);
  out.WriteDouble(request.sigma);
  out.WriteInt32(request.priority);
}

// kind byte 'K', the room name as a string, isTeam1 as one bit, then the pass as a string when
// there is one (a reader that knows only the first two stops before it).
inline void Write(MessageWriter& out, const RoomMessage& room) {
  out.WriteByte(kRoomMessage);
  out.WriteString(room.roomName);
  out.WriteBool(room.isTeam1);
  if (!room.pairing.empty()) out.WriteString(room.pairing);
}

// Reads a whole search request, kind byte included; none when it is anything else, short, or
// followed by more than the zero bits that pad its last byte.
inline std::optional<SearchRequest> ReadSearchRequest(MessageReader& in) {
  if (in.ReadByte() != kSearchRequest) return std::nullopt;
  SearchRequest request;
  request.mu = in.ReadDouble();
  request.sigma = in.ReadDouble();
  request.priority = in.ReadInt32();
  if (!in.ok() || in.remainingBits() >= 8) return std::nullopt;
  return request;
}

// Reads a whole room message, kind byte included; none when it is anything else or short.
inline std::optional<RoomMessage> ReadRoomMessage(MessageReader& in) {
  if (in.ReadByte() != kRoomMessage) return std::nullopt;
  RoomMessage room;
  room.roomName = in.ReadString();
  room.isTeam1 = in.ReadBool();
  if (in.ok() && in.remainingBits() >= 8) room.pairing = in.ReadString();
  if (!in.ok()) return std::nullopt;
  return room;
}

}  // namespace net::matchmaking
