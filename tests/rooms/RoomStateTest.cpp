// One room's state on its own: the key limit of its tables and who is master as members leave.
#include <gtest/gtest.h>

#include <string>

#include "servers/rooms/Room.h"

namespace {

using rooms::protocol::kMaxKeysPerTable;
using rooms_server::Room;

// Adjoining ranges share no key: Keys(0, 2) gives k0 and k1, Keys(2, 1) gives k2. An overlap would
// overwrite values and leave the table short of its limit.
rooms::Properties Keys(std::size_t from, std::size_t count) {
  rooms::Properties p;
  for (std::size_t i = from; i < from + count; ++i) p["k" + std::to_string(i)] = 1;
  return p;
}

TEST(RoomStateTest, EveryTableHoldsItsKeyLimitAndNotOneMore) {
  Room room("r", "id", {});
  room.Join(1, "alda", "Alda", {});
  rooms_server::Member& m = *room.Find(1);
  using Set = rooms_server::PropertyRefusal (Room::*)(rooms_server::Member&, const rooms::Properties&);
  using rooms_server::PropertyRefusal;
  const struct {
    const char* table;
    Set set;
  } tables[] = {{"player", &Room::SetPlayerProperties}, {"room", &Room::SetRoomProperties}};
  for (const auto& t : tables) {
    const std::size_t half = kMaxKeysPerTable / 2;
    ASSERT_EQ((room.*t.set)(m, Keys(0, half)), PropertyRefusal::None) << t.table;
    // Asking for the limit minus half, not half again, fills the table exactly even for an odd
    // limit: 5 would split into 2 and 3.
    EXPECT_EQ((room.*t.set)(m, Keys(half, kMaxKeysPerTable - half)), PropertyRefusal::None) << t.table << ": up to the limit";
    EXPECT_EQ((room.*t.set)(m, Keys(kMaxKeysPerTable, 1)), PropertyRefusal::TooManyKeys) << t.table << ": one past it";
    EXPECT_EQ((room.*t.set)(m, {{"k0", 2}}), PropertyRefusal::None) << t.table << ": a full table still takes new values";
    // The null takes k1 out and makes space for the new key in the same change, so each table
    // still stands at the limit after the loop.
    EXPECT_EQ((room.*t.set)(m, {{"k1", std::monostate{}}, {"new", 1}}), PropertyRefusal::None) << t.table << ": one out, one in";
  }
  EXPECT_EQ(m.properties.size(), kMaxKeysPerTable);
  EXPECT_EQ(room.properties().size(), kMaxKeysPerTable);
}

TEST(RoomStateTest, ALeavingMasterHandsTheRoleToAMemberStillPresent) {
  Room room("r", "id", {});
  for (std::uint64_t s = 1; s <= 3; ++s) room.Join(s, "u" + std::to_string(s), "", {});
  EXPECT_EQ(room.master(), 1);
  // Leave gives the new master's number when the role moves and nullopt otherwise. Member 2 goes
  // first, so when 1 leaves, 3 is the one left to take over; once the room is empty, master() is
  // 0.
  EXPECT_EQ(room.Leave(2), std::nullopt) << "not the master: the role stays";
  EXPECT_EQ(room.Leave(1), 3) << "the one gone before is passed over";
  EXPECT_EQ(room.master(), 3);
  EXPECT_FALSE(room.SetMaster(2)) << "nor can it be handed the role";
  EXPECT_EQ(room.Leave(3), std::nullopt);
  EXPECT_EQ(room.master(), 0);
}

}  // namespace
