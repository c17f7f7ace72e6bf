/*
 * Keeps one room's members, properties, objects and seats, and works purely in memory. Join hands
 * out actor numbers and Leave only marks an entry absent, so members_ mixes present and departed
 * entries and lookups must test the flag. Property changes are measured against their limits
 * before they are merged. Nothing here takes a lock, so callers must not use a room from two
 * threads at once.
 */
#include "servers/rooms/Room.h"

#include <algorithm>

#include "platform/net/MessageWriter.h"

namespace rooms_server {
namespace {

// Counts the keys a merge would leave, without doing it; a monostate value stands for removal.
// With a table of a, b and c, a change that removes a and sets d gives 3 - 1 + 1 = 3, and removing
// an absent key changes nothing.
std::size_t KeysAfter(const rooms::Properties& table, const rooms::Properties& change) {
  std::size_t size = table.size();
  for (const auto& [key, value] : change) {
    bool has = table.count(key) > 0;
    bool removes = std::holds_alternative<std::monostate>(value);
    if (!has && !removes) ++size;
    if (has && removes) --size;
  }
  return size;
}

std::size_t WireBytes(const rooms::Properties& table) {
  net::MessageWriter w;
  rooms::protocol::Write(w, table);
  return w.bytes().size();
}

}  // namespace

// The key count comes first because it needs no copy of the table. The byte size is then taken
// from a merged copy, so the real table stays untouched whatever the outcome.
PropertyRefusal Room::Check(const rooms::Properties& table, const rooms::Properties& change, std::size_t maxBytes) {
  if (KeysAfter(table, change) > rooms::protocol::kMaxKeysPerTable) return PropertyRefusal::TooManyKeys;
  rooms::Properties next = table;
  rooms::Merge(next, change);
  return WireBytes(next) > maxBytes ? PropertyRefusal::TooManyBytes : PropertyRefusal::None;
}

Room::Room(std::string name, std::string id, rooms::protocol::RoomOptions options)
    : name_(std::move(name)), id_(std::move(id)), options_(options) {}

// Does not test full(), so the caller must. A returning user gets a new actor number, while the
// reused entry keeps its roomPropsSet. Adding an entry can move the vector's storage, so a Member
// pointer from Find must not be held across this call.
std::int32_t Room::Join(std::uint64_t session, std::string user, std::string nickname, rooms::Properties properties) {
  // Join and leave again and again, and a list of every visit would grow without end.
  auto departed = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return !m.present && m.user == user; });
  if (departed == members_.end()) departed = members_.insert(members_.end(), Member{});
  Member& m = *departed;
  m.actor = nextActor_++;
  m.session = session;
  m.user = std::move(user);
  m.nickname = std::move(nickname);
  m.properties = std::move(properties);
  m.present = true;
  ++present_;
  if (master_ == 0) master_ = m.actor;
  return m.actor;
}

Member* Room::Find(std::int32_t actor) {
  // A departed entry keeps its old actor number until it is reused, hence the test of present.
  for (Member& m : members_)
    if (m.actor == actor && m.present) return &m;
  return nullptr;
}

std::optional<std::int32_t> Room::Leave(std::int32_t actor) {
  Member* m = Find(actor);
  if (!m) return std::nullopt;
  m->present = false;
  m->session = 0;
  --present_;
  // An empty result can mean an unknown actor, a leaver who was not master, or a room now empty.
  // In the last case master_ stays 0, which lets the next Join take the role.
  if (actor != master_) return std::nullopt;
  master_ = 0;
  for (const Member& other : members_)
    if (other.present) {
      master_ = other.actor;
      return master_;
    }
  return std::nullopt;
}

bool Room::SetMaster(std::int32_t actor) {
  if (!Find(actor)) return false;
  master_ = actor;
  return true;
}

PropertyRefusal Room::SetPlayerProperties(Member& member, const rooms::Properties& change) {
  PropertyRefusal refusal = Check(member.properties, change, rooms::protocol::kMaxPlayerPropertyBytes);
  if (refusal == PropertyRefusal::None) rooms::Merge(member.properties, change);
  return refusal;
}

PropertyRefusal Room::SetRoomProperties(Member& setter, const rooms::Properties& change) {
  // What the setter set is a part of the room's own table, and no larger.
  PropertyRefusal refusal = Check(properties_, change, rooms::protocol::kMaxRoomPropertyBytes);
  // Both tables are checked before either is merged, so a refusal by the second leaves the first
  // unchanged too.
  if (refusal == PropertyRefusal::None) refusal = Check(setter.roomPropsSet, change, rooms::protocol::kMaxRoomPropertyBytes);
  if (refusal != PropertyRefusal::None) return refusal;
  rooms::Merge(properties_, change);
  rooms::Merge(setter.roomPropsSet, change);
  return refusal;
}

std::optional<rooms::protocol::ObjectInfo> Room::AddObject(std::string prefab, rooms::protocol::Pose pose,
                                                          std::int32_t creator) {
  if (objects_.size() >= kMaxObjects) return std::nullopt;
  // View ids start at 1 and only grow, so no two objects of a room share one.
  objects_.push_back({nextViewId_++, std::move(prefab), pose, creator});
  return objects_.back();
}

bool Room::HasObject(std::uint32_t viewId) const {
  return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.viewId == viewId; });
}

rooms::protocol::RoomSnapshot Room::Snapshot(std::int32_t you, bool created) const {
  rooms::protocol::RoomSnapshot s;
  s.room = name_;
  s.roomId = id_;
  s.created = created;
  s.options = options_;
  s.you = you;
  s.master = master_;
  s.properties = properties_;
  // Departed members are left out of the player list, though room properties they set remain in
  // the table above.
  for (const Member& m : members_)
    if (m.present) s.players.push_back({m.actor, m.user, m.nickname, m.properties});
  s.objects = objects_;
  return s;
}

bool Room::TakeSeat(int side, const std::string& user) {
  // Side 1 is index 0 and any other value is index 1. An empty string marks a free seat, and Leave
  // does not clear it, so a returning user finds the seat still held and succeeds again.
  std::string& seat = seats_[side == 1 ? 0 : 1];
  if (!seat.empty() && seat != user) return false;
  seat = user;
  return true;
}

}  // namespace rooms_server
