#pragma once
// What the room client shows of the service: players, the current room, room objects and
// remote procedure calls.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rooms/PropertyValue.h"
#include "platform/rooms/Protocol.h"

namespace rooms {

using RoomOptions = protocol::RoomOptions;
using Pose = protocol::Pose;

// The custom authentication values: the game's named parameters, relayed by the service to
// the game server (the client adds the sign-in token itself).
struct AuthValues {
  std::map<std::string, std::string> parameters;
  void AddParameter(const std::string& key, const std::string& value) { parameters[key] = value; }
};

struct Player {
  std::int32_t actorNumber = 0;
  std::string userId, nickName;
  Properties customProperties;
  bool isLocal = false;
  bool away = false;  // its link is down and the service holds its seat for it
};

struct RoomObject {
  std::uint32_t viewId = 0;
  std::string prefab;
  Pose pose;
  std::int32_t creator = 0;  // the actor that asked for it; the room owns it
};

struct Room {
  std::string name, id;
  RoomOptions options;
  Properties customProperties;
  std::map<std::int32_t, Player> players;  // present players by actor number
  std::int32_t masterActor = 0;
  std::vector<RoomObject> objects;
  int PlayerCount() const { return static_cast<int>(players.size()); }
};

// A remote procedure call as its handler sees it.
struct RpcCall {
  std::uint32_t viewId = 0;
  std::string method;
  std::vector<PropertyValue> args;
  double serverTime = 0;  // stamped once by the sender; the same on every member
  std::int32_t sender = 0;
};
using RpcHandler = std::function<void(const RpcCall&)>;

}  // namespace rooms
