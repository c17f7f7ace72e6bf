#pragma once
// One room's state, apart from the network: its members (those who left stay listed, once
// each, so what they published still counts), properties and who set what, the master client,
// and the room objects late joiners must see.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/Protocol.h"

namespace rooms_server {

struct Member {
  std::int32_t actor = 0;
  std::uint64_t session = 0;  // the connection's id while present
  std::string user, nickname;
  rooms::Properties properties;      // the member's own player properties
  rooms::Properties roomPropsSet;    // the last value this member set for each room property
  bool present = true;
};

// Why a change of properties was refused; the table is then as it was.
enum class PropertyRefusal { None, TooManyKeys, TooManyBytes };

class Room {
 public:
  Room(std::string name, std::string id, rooms::protocol::RoomOptions options);

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  const rooms::protocol::RoomOptions& options() const { return options_; }
  int presentCount() const { return present_; }
  bool full() const { return present_ >= options_.maxPlayers; }
  std::int32_t master() const { return master_; }
  const rooms::Properties& properties() const { return properties_; }
  const std::vector<Member>& members() const { return members_; }
  const std::vector<rooms::protocol::ObjectInfo>& objects() const { return objects_; }

  // Adds a member (the first becomes master); its actor number. A user who was here before
  // takes the place of its departed entry, keeping what it set for the room.
  std::int32_t Join(std::uint64_t session, std::string user, std::string nickname, rooms::Properties properties);
  // Marks the member gone. Returns the new master when the leaving one was master and someone
  // remains (the longest present member), else nothing.
  std::optional<std::int32_t> Leave(std::int32_t actor);
  // Present members only; nullptr otherwise.
  Member* Find(std::int32_t actor);
  // Hands the master role to a present member; false when it is not one.
  bool SetMaster(std::int32_t actor);

  // Applies a change of the member's own properties or of the room's, unless the table would
  // then hold more keys or bytes than allowed.
  PropertyRefusal SetPlayerProperties(Member& member, const rooms::Properties& change);
  PropertyRefusal SetRoomProperties(Member& setter, const rooms::Properties& change);

  // Gives side 1 or 2 of a paired room to `user`; false when it is another user's already.
  bool TakeSeat(int side, const std::string& user);
  // True when side 1 or 2 is `user`'s already.
  bool HoldsSeat(int side, const std::string& user) const { return seats_[side == 1 ? 0 : 1] == user; }

  // A new room object; nothing when the room holds as many as it may.
  std::optional<rooms::protocol::ObjectInfo> AddObject(std::string prefab, rooms::protocol::Pose pose,
                                                      std::int32_t creator);
  bool HasObject(std::uint32_t viewId) const;

  // What a joining member is told.
  rooms::protocol::RoomSnapshot Snapshot(std::int32_t you, bool created) const;

  // When the room became empty (ms of the server's clock), for its time to live.
  std::int64_t emptySinceMs = 0;
  // Who made the room, for the limits on rooms a player or a session may hold.
  std::string creator;
  std::uint64_t creatorSession = 0;

  static constexpr std::size_t kMaxObjects = 1024;

  // Why `change` could not be applied to `table`, whose limit is `maxBytes` on the wire.
  static PropertyRefusal Check(const rooms::Properties& table, const rooms::Properties& change, std::size_t maxBytes);

 private:
  std::string name_, id_;
  rooms::protocol::RoomOptions options_;
  rooms::Properties properties_;
  std::vector<Member> members_;
  std::vector<rooms::protocol::ObjectInfo> objects_;
  std::string seats_[2];  // the users the matchmaker's passes seated, by side
  std::int32_t nextActor_ = 1, master_ = 0;
  std::uint32_t nextViewId_ = 1;
  int present_ = 0;
};

}  // namespace rooms_server
