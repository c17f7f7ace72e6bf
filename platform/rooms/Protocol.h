#pragma once
// The room service's wire format, shared by the client (RoomClient) and the server
// (servers/rooms). Every message is one reliable ordered message of the messaging library whose
// first byte is its operation; fields follow as the library packs them. Limits keep one peer
// from making the server hold much: a message that breaks one is refused whole.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/MessageReader.h"
#include "platform/net/MessageWriter.h"
#include "platform/rooms/PropertyValue.h"

namespace rooms::protocol {

inline constexpr const char* kAppIdentifier = "Dravo-Rooms";
inline constexpr std::uint8_t kVersion = 1;
inline constexpr int kDefaultPort = 5055;

inline constexpr std::size_t kMaxKeyBytes = 64;
inline constexpr std::size_t kMaxStringBytes = 1024;
inline constexpr std::size_t kMaxTextBytes = 256;  // names, versions, methods, reasons
inline constexpr std::size_t kMaxTicketBytes = 512;     // a room ticket in Hello
inline constexpr std::size_t kMaxSeatTokenBytes = 512;  // a seat token in Resume
inline constexpr std::size_t kMaxKeysPerChange = 64;
inline constexpr std::size_t kMaxKeysPerTable = 128;  // what a player or room may hold in all
// What a player's or a room's table may hold in all, as written on the wire: with at most
// kMaxPlayersPerRoom players, a room's snapshot stays well within one message.
inline constexpr std::size_t kMaxPlayerPropertyBytes = 2 * 1024;
inline constexpr std::size_t kMaxRoomPropertyBytes = 8 * 1024;
inline constexpr std::size_t kMaxRpcArgs = 16;
inline constexpr int kMaxPlayersPerRoom = 16;

enum class Op : std::uint8_t {
  // client to server
  Hello = 0x01,            // Hello
  JoinLobby = 0x02,        // -
  JoinOrCreate = 0x03,     // JoinRequest
  LeaveRoom = 0x04,        // -
  SetPlayerProps = 0x05,   // bool forward, Properties
  SetRoomProps = 0x06,     // bool forward, Properties
  SetNickname = 0x07,      // string
  SetMaster = 0x08,        // int32 actor
  Instantiate = 0x09,      // string prefab, Pose
  Rpc = 0x0A,              // RpcCall (sender ignored)
  Ping = 0x0B,             // double client time
  Resume = 0x0C,           // string seat token, uint32 messages had from the lost connection
  // server to client
  Welcome = 0x81,          // string user, string nickname, Properties auth answer, double server time
  AuthFailed = 0x82,       // string reason
  JoinedLobby = 0x83,      // -
  Redirect = 0x84,         // string room, string host, uint16 port
  JoinedRoom = 0x85,       // RoomSnapshot
  JoinFailed = 0x86,       // byte JoinError, string reason
  PlayerEntered = 0x87,    // PlayerInfo
  PlayerLeft = 0x88,       // int32 actor
  MasterChanged = 0x89,    // int32 actor
  RoomPropsChanged = 0x8A, // int32 setter, Properties
  PlayerPropsChanged = 0x8B,  // int32 actor, Properties
  ObjectCreated = 0x8C,    // ObjectInfo
  RpcArrived = 0x8D,       // RpcCall
  Pong = 0x8E,             // double client time, double server time
  NicknameChanged = 0x8F,  // int32 actor, string
  LeftRoom = 0x90,         // -
  Refused = 0x91,          // byte Op refused, string reason
  SeatToken = 0x92,        // string seat token, double grace seconds
  Resumed = 0x93,          // uint32 messages had from the lost connection; what it missed follows
  ResumeFailed = 0x94,     // string reason; the connection closes
  PlayerAway = 0x95,       // int32 actor, bool away (its link is down and its seat held; false: back)
};

// A member whose link drops keeps its seat for a grace, counted from the last word heard from
// it: a new connection that opens with Resume and the seat's token (instead of Hello) takes the
// seat back. Each side counts the data messages it sent and had on a connection (pings and
// pongs aside, and only once signed in); the resuming side names how many it had, the service
// answers how many it had, and each sends again what the other missed, then what came while
// the seat was held. Every seat token serves once: a new one follows each join and resume.

enum class JoinError : std::uint8_t { Full = 1, Invalid = 2, NotInLobby = 3, AlreadyInRoom = 4, Busy = 5 };

struct Hello {
  std::uint8_t version = kVersion;
  std::string gameVersion, user, username;
  std::string ticket;  // the room ticket the game server issued for this sign-in, used once
};

struct RoomOptions {
  bool isVisible = true;
  std::uint8_t maxPlayers = 0;         // 0: the service's limit
  std::uint32_t emptyRoomTtlMs = 0;    // how long an empty room is kept; 0: it goes at once
};

struct JoinRequest {
  std::string room;
  RoomOptions options;
};

struct Pose {
  float x = 0, y = 0, z = 0;
  float qx = 0, qy = 0, qz = 0, qw = 1;
};

struct PlayerInfo {
  std::int32_t actor = 0;
  std::string user, nickname;
  Properties properties;
};

struct ObjectInfo {
  std::uint32_t viewId = 0;
  std::string prefab;
  Pose pose;
  std::int32_t creator = 0;
};

struct RoomSnapshot {
  std::string room, roomId;
  bool created = false;
  RoomOptions options;
  std::int32_t you = 0, master = 0;
  Properties properties;
  std::vector<PlayerInfo> players;
  std::vector<ObjectInfo> objects;
};

struct RpcCall {
  std::uint32_t viewId = 0;
  std::string method;
  double serverTime = 0;
  std::int32_t sender = 0;
  std::vector<PropertyValue> args;
};

// Writers append after the operation byte; readers leave the reader failed on a break of the
// format or of a limit.
void Write(net::MessageWriter& w, const PropertyValue& v);
bool Read(net::MessageReader& r, PropertyValue* v);
void Write(net::MessageWriter& w, const Properties& p);
bool Read(net::MessageReader& r, Properties* p, std::size_t maxKeys = kMaxKeysPerChange);
void Write(net::MessageWriter& w, const Hello& m);
bool Read(net::MessageReader& r, Hello* m);
void Write(net::MessageWriter& w, const JoinRequest& m);
bool Read(net::MessageReader& r, JoinRequest* m);
void Write(net::MessageWriter& w, const Pose& m);
bool Read(net::MessageReader& r, Pose* m);
void Write(net::MessageWriter& w, const PlayerInfo& m);
bool Read(net::MessageReader& r, PlayerInfo* m);
void Write(net::MessageWriter& w, const ObjectInfo& m);
bool Read(net::MessageReader& r, ObjectInfo* m);
void Write(net::MessageWriter& w, const RoomSnapshot& m);
bool Read(net::MessageReader& r, RoomSnapshot* m);
void Write(net::MessageWriter& w, const RpcCall& m);
bool Read(net::MessageReader& r, RpcCall* m);

// A string of at most `maxBytes`; false (reader failed) beyond it.
bool ReadText(net::MessageReader& r, std::size_t maxBytes, std::string* out);

// Starts a message: clears `w` and writes the operation.
inline void Begin(net::MessageWriter& w, Op op) {
  w.Clear();
  w.WriteByte(static_cast<std::uint8_t>(op));
}

}  // namespace rooms::protocol
