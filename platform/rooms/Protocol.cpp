/*
 * Turns the room messages and property values into bytes and back, with a Write and a Read
 * overload for each type. Larger messages are built from smaller ones: a snapshot writes its
 * players and objects through their own overloads, and these write their tables and poses the same
 * way. Fields go out without names, so each Read must take them in exactly the order its Write put
 * them. Limits are checked only on reading, and a Read that returns false may leave its target
 * partly filled.
 */
#include "platform/rooms/Protocol.h"

namespace rooms::protocol {
namespace {

// The numbers are the positions of the alternatives in PropertyValue, because Write sends the
// variant's index as the tag. Reordering the variant without this list would make values decode as
// another kind.
enum class Kind : std::uint8_t { Null = 0, Bool = 1, Int = 2, Float = 3, Double = 4, String = 5 };

// Callers size vectors and loops by this count, so it is checked against `max` before anything is
// allocated. `*out` is set even when the result is false.
bool ReadCount(net::MessageReader& r, std::size_t max, std::size_t* out) {
  std::uint32_t n = r.ReadVarUInt32();
  *out = n;
  return r.ok() && n <= max;
}

}  // namespace

// The length is tested after the string has been read, so on failure `*out` may hold the overlong
// text.
bool ReadText(net::MessageReader& r, std::size_t maxBytes, std::string* out) {
  *out = r.ReadString();
  return r.ok() && out->size() <= maxBytes;
}

void Write(net::MessageWriter& w, const PropertyValue& v) {
  w.WriteByte(static_cast<std::uint8_t>(v.index()));
  std::visit(
      [&w](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // A null value matches no branch: its tag byte is the whole encoding.
        if constexpr (std::is_same_v<T, bool>) w.WriteBool(x);
        else if constexpr (std::is_same_v<T, std::int32_t>) w.WriteInt32(x);
        else if constexpr (std::is_same_v<T, float>) w.WriteFloat(x);
        else if constexpr (std::is_same_v<T, double>) w.WriteDouble(x);
        else if constexpr (std::is_same_v<T, std::string>) w.WriteString(x);
      },
      v);
}

bool Read(net::MessageReader& r, PropertyValue* v) {
  switch (static_cast<Kind>(r.ReadByte())) {
    case Kind::Null: *v = std::monostate{}; break;
    case Kind::Bool: *v = r.ReadBool(); break;
    case Kind::Int: *v = r.ReadInt32(); break;
    case Kind::Float: *v = r.ReadFloat(); break;
    case Kind::Double: *v = r.ReadDouble(); break;
    case Kind::String: {
      std::string s;
      // Returning here leaves `*v` as it was.
      if (!ReadText(r, kMaxStringBytes, &s)) return false;
      *v = std::move(s);
      break;
    }
    // An unknown tag gives no clue to how many bytes follow, so decoding can't go on past it.
    default: return false;
  }
  return r.ok();
}

void Write(net::MessageWriter& w, const Properties& p) {
  // The count comes first, then the pairs in the map's sorted key order, whatever order they were
  // set in.
  w.WriteVarUInt32(static_cast<std::uint32_t>(p.size()));
  for (const auto& [key, value] : p) {
    w.WriteString(key);
    Write(w, value);
  }
}

bool Read(net::MessageReader& r, Properties* p, std::size_t maxKeys) {
  p->clear();
  std::size_t n = 0;
  if (!ReadCount(r, maxKeys, &n)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    std::string key;
    PropertyValue value;
    // Null values are stored like others, so that Merge can later see them and remove the keys. If
    // a key comes twice, the later value wins.
    if (!ReadText(r, kMaxKeyBytes, &key) || key.empty() || !Read(r, &value)) return false;
    (*p)[std::move(key)] = std::move(value);
  }
  return true;
}

void Write(net::MessageWriter& w, const Hello& m) {
  w.WriteByte(m.version);
  w.WriteString(m.gameVersion);
  w.WriteString(m.user);
  w.WriteString(m.username);
  w.WriteString(m.ticket);
}

bool Read(net::MessageReader& r, Hello* m) {
  m->version = r.ReadByte();
  // `&&` runs left to right and stops at the first failure, which keeps the reads in the order of
  // the writes.
  return ReadText(r, kMaxTextBytes, &m->gameVersion) && ReadText(r, kMaxTextBytes, &m->user) &&
         ReadText(r, kMaxTextBytes, &m->username) && ReadText(r, kMaxTicketBytes, &m->ticket);
}

void Write(net::MessageWriter& w, const JoinRequest& m) {
  w.WriteString(m.room);
  w.WriteBool(m.options.isVisible);
  w.WriteByte(m.options.maxPlayers);
  w.WriteUInt32(m.options.emptyRoomTtlMs);
}

bool Read(net::MessageReader& r, JoinRequest* m) {
  if (!ReadText(r, kMaxTextBytes, &m->room)) return false;
  m->options.isVisible = r.ReadBool();
  m->options.maxPlayers = r.ReadByte();
  m->options.emptyRoomTtlMs = r.ReadUInt32();
  // One test covers the three fixed-size reads above; a room without a name is refused too.
  return r.ok() && !m->room.empty();
}

void Write(net::MessageWriter& w, const Pose& m) {
  for (float f : {m.x, m.y, m.z, m.qx, m.qy, m.qz, m.qw}) w.WriteFloat(f);
}

bool Read(net::MessageReader& r, Pose* m) {
  // The list must name the fields in the same order as the one in Write.
  for (float* f : {&m->x, &m->y, &m->z, &m->qx, &m->qy, &m->qz, &m->qw}) *f = r.ReadFloat();
  return r.ok();
}

void Write(net::MessageWriter& w, const PlayerInfo& m) {
  w.WriteInt32(m.actor);
  w.WriteString(m.user);
  w.WriteString(m.nickname);
  Write(w, m.properties);
}

bool Read(net::MessageReader& r, PlayerInfo* m) {
  m->actor = r.ReadInt32();
  return ReadText(r, kMaxTextBytes, &m->user) && ReadText(r, kMaxTextBytes, &m->nickname) &&
         Read(r, &m->properties, kMaxKeysPerTable);
}

void Write(net::MessageWriter& w, const ObjectInfo& m) {
  w.WriteUInt32(m.viewId);
  w.WriteString(m.prefab);
  Write(w, m.pose);
  w.WriteInt32(m.creator);
}

bool Read(net::MessageReader& r, ObjectInfo* m) {
  m->viewId = r.ReadUInt32();
  if (!ReadText(r, kMaxTextBytes, &m->prefab) || !Read(r, &m->pose)) return false;
  m->creator = r.ReadInt32();
  return r.ok();
}

void Write(net::MessageWriter& w, const RoomSnapshot& m) {
  w.WriteString(m.room);
  w.WriteString(m.roomId);
  w.WriteBool(m.created);
  w.WriteBool(m.options.isVisible);
  w.WriteByte(m.options.maxPlayers);
  w.WriteUInt32(m.options.emptyRoomTtlMs);
  w.WriteInt32(m.you);
  w.WriteInt32(m.master);
  Write(w, m.properties);
  w.WriteVarUInt32(static_cast<std::uint32_t>(m.players.size()));
  for (const auto& p : m.players) Write(w, p);
  w.WriteVarUInt32(static_cast<std::uint32_t>(m.objects.size()));
  for (const auto& o : m.objects) Write(w, o);
}

bool Read(net::MessageReader& r, RoomSnapshot* m) {
  if (!ReadText(r, kMaxTextBytes, &m->room) || !ReadText(r, kMaxTextBytes, &m->roomId)) return false;
  // These fixed-size reads are not tested one by one: the property table's count below checks the
  // reader's state before it is used.
  m->created = r.ReadBool();
  m->options.isVisible = r.ReadBool();
  m->options.maxPlayers = r.ReadByte();
  m->options.emptyRoomTtlMs = r.ReadUInt32();
  m->you = r.ReadInt32();
  m->master = r.ReadInt32();
  // A whole table may hold more keys than one change carries.
  if (!Read(r, &m->properties, kMaxKeysPerTable)) return false;
  std::size_t n = 0;
  if (!ReadCount(r, 4096, &n)) return false;
  // When `m` is reused, elements that survive the resize are overwritten field by field, and their
  // property tables are cleared first.
  m->players.resize(n);
  for (auto& p : m->players)
    if (!Read(r, &p)) return false;
  if (!ReadCount(r, 65536, &n)) return false;
  m->objects.resize(n);
  for (auto& o : m->objects)
    if (!Read(r, &o)) return false;
  // No last test of the reader is needed, since both counts and each element have already made it.
  return true;
}

void Write(net::MessageWriter& w, const RpcCall& m) {
  w.WriteUInt32(m.viewId);
  w.WriteString(m.method);
  w.WriteDouble(m.serverTime);
  w.WriteInt32(m.sender);
  w.WriteVarUInt32(static_cast<std::uint32_t>(m.args.size()));
  for (const auto& a : m.args) Write(w, a);
}

bool Read(net::MessageReader& r, RpcCall* m) {
  m->viewId = r.ReadUInt32();
  // A call must name its method; an empty argument list is accepted.
  if (!ReadText(r, kMaxTextBytes, &m->method) || m->method.empty()) return false;
  m->serverTime = r.ReadDouble();
  m->sender = r.ReadInt32();
  std::size_t n = 0;
  if (!ReadCount(r, kMaxRpcArgs, &n)) return false;
  m->args.resize(n);
  for (auto& a : m->args)
    if (!Read(r, &a)) return false;
  return r.ok();
}

}  // namespace rooms::protocol
