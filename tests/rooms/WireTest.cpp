// The room service's wire format and the client's clock estimate, without a network.
#include <gtest/gtest.h>

#include "platform/rooms/Protocol.h"
#include "platform/rooms/ServerClock.h"

namespace {

using namespace rooms::protocol;

rooms::Properties EveryKind() {
  return {{"none", std::monostate{}}, {"isTeam1", true}, {"rating", -1400}, {"mu", 25.5f},
          {"t", 1.798e9 + 0.123456789}, {"skin", std::string("skin3 ünï")}};
}

TEST(RoomsWireTest, ASnapshotReadsBackWholeAndEveryCutOfItFails) {
  RoomSnapshot s;
  s.room = "duel-7f3a";
  s.roomId = "0123abcd";
  s.created = true;
  s.options = {false, 2, 0};
  s.you = 2;
  s.master = 1;
  s.properties = EveryKind();
  s.players = {{1, "alda", "Alda", EveryKind()}, {2, "brun", "Brun", {}}};
  s.objects = {{1, "DuelManager", {1, 2, 3, 0, 0, 0.5f, 1}, 1}};
  net::MessageWriter w;
  Write(w, s);
  net::MessageReader r(w.bytes());
  RoomSnapshot back;
  ASSERT_TRUE(Read(r, &back));
  EXPECT_EQ(back.room, s.room);
  EXPECT_EQ(back.options.maxPlayers, 2);
  EXPECT_FALSE(back.options.isVisible);
  EXPECT_EQ(back.properties, s.properties);
  ASSERT_EQ(back.players.size(), 2u);
  EXPECT_EQ(back.players[0].properties, s.properties);
  EXPECT_EQ(back.players[1].nickname, "Brun");
  ASSERT_EQ(back.objects.size(), 1u);
  EXPECT_EQ(back.objects[0].pose.qz, 0.5f);
  for (std::size_t cut = 0; cut + 1 < w.bytes().size(); ++cut) {
    std::vector<std::uint8_t> part(w.bytes().begin(), w.bytes().begin() + cut);
    net::MessageReader pr(part);
    RoomSnapshot partial;
    EXPECT_FALSE(Read(pr, &partial)) << "cut at " << cut;
  }
}

TEST(RoomsWireTest, ChangesPastTheLimitsAreRefused) {
  auto accepted = [](const rooms::Properties& p) {
    net::MessageWriter w;
    Write(w, p);
    net::MessageReader r(w.bytes());
    rooms::Properties back;
    return Read(r, &back);
  };
  rooms::Properties many;
  for (std::size_t i = 0; i <= kMaxKeysPerChange; ++i) many["k" + std::to_string(i)] = 1;
  const struct {
    const char* what;
    rooms::Properties change;
  } cases[] = {
      {"too many keys", many},
      {"a key too long", {{std::string(kMaxKeyBytes + 1, 'k'), 1}}},
      {"an empty key", {{"", 1}}},
      {"a string too long", {{"k", std::string(kMaxStringBytes + 1, 's')}}},
  };
  for (const auto& c : cases) EXPECT_FALSE(accepted(c.change)) << c.what;
  many.erase(many.begin());
  EXPECT_TRUE(accepted(many));
  EXPECT_TRUE(accepted({{std::string(kMaxKeyBytes, 'k'), std::string(kMaxStringBytes, 's')}}));

  net::MessageWriter w;
  w.WriteVarUInt32(1);
  w.WriteString("k");
  w.WriteByte(9);  // no such kind
  net::MessageReader r(w.bytes());
  rooms::Properties back;
  EXPECT_FALSE(Read(r, &back));
}

TEST(RoomsClockTest, TheQuietestRoundTripWinsAndReadingsNeverGoBack) {
  rooms::ServerClock clock;
  EXPECT_FALSE(clock.At(10).has_value());
  // The service is 100 s ahead. A trip held up on the way back skews its midpoint; the quick one does not.
  clock.AddSample(10.0, 110.0 + 0.001, 10.2);   // 200 ms, answered early in the trip
  clock.AddSample(11.0, 111.005, 11.010);       // 10 ms, answered mid-way
  EXPECT_NEAR(*clock.At(12.0), 112.0, 1e-9);
  EXPECT_NEAR(clock.roundTrip(), 0.010, 1e-12);
  // A new connection to a clock 50 ms behind: the readings hold still until it catches up.
  double before = *clock.At(13.0);
  clock.Restart();
  clock.AddSample(13.0, 112.955, 13.010);
  EXPECT_GE(*clock.At(13.01), before);
  EXPECT_NEAR(*clock.At(14.0), 113.95, 1e-9);
  for (int i = 0; i < 40; ++i) clock.AddSample(20.0 + i, 119.95 + i + 0.5, 21.0 + i);  // slow trips
  EXPECT_EQ(clock.samples(), rooms::ServerClock::kWindow) << "old samples age out";
}

}  // namespace
