// Bit-packing of messages, and the matchmaking messages byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/net/MatchmakingMessages.h"
#include "platform/net/MessageReader.h"
#include "platform/net/MessageWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields fill each byte from its lowest bit upwards, and one that doesn't start on a byte boundary
// spills into the next byte. For the first case, true takes bit 0 and 0xAB moves up one: (0xAB <<
// 1) | 1 = 0x157, stored as 0x57, 0x01.
TEST(MessageTest, FieldsFollowBitAfterBitWithoutPadding) {
  struct Case {
    const char* name;
    void (*write)(net::MessageWriter&);
    Bytes bytes;
  };
  // The var cases carry seven bits a byte, lowest group first, with the top bit set while more
  // follow: 300 is 2 * 128 + 44, so 0x2C | 0x80 = 0xAC, then 0x02. Strings are such a count of
  // bytes, not characters, then the UTF-8 itself.
  const Case cases[] = {
      {"bool then byte", [](net::MessageWriter& w) { w.WriteBool(true), w.WriteByte(0xAB); }, {0x57, 0x01}},
      {"three bools", [](net::MessageWriter& w) { w.WriteBool(true), w.WriteBool(false), w.WriteBool(true); }, {0x05}},
      {"int32 little-endian", [](net::MessageWriter& w) { w.WriteInt32(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
      {"negative int32", [](net::MessageWriter& w) { w.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"float 1.0", [](net::MessageWriter& w) { w.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"var 0", [](net::MessageWriter& w) { w.WriteVarUInt32(0); }, {0x00}},
      {"var 127", [](net::MessageWriter& w) { w.WriteVarUInt32(127); }, {0x7F}},
      {"var 128", [](net::MessageWriter& w) { w.WriteVarUInt32(128); }, {0x80, 0x01}},
      {"var 300", [](net::MessageWriter& w) { w.WriteVarUInt32(300); }, {0xAC, 0x02}},
      {"var max", [](net::MessageWriter& w) { w.WriteVarUInt32(0xFFFFFFFF); }, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"string UTF-8", [](net::MessageWriter& w) { w.WriteString("h\xC3\xA9"); }, {0x03, 'h', 0xC3, 0xA9}},
      {"string after a bool", [](net::MessageWriter& w) { w.WriteBool(true), w.WriteString("A"); },
       {0x03, 0x82, 0x00}},
  };
  for (const Case& c : cases) {
    net::MessageWriter w;
    c.write(w);
    EXPECT_EQ(w.bytes(), c.bytes) << c.name;
  }
}

TEST(MessageTest, EveryFieldRoundTripsAtEveryBitOffset) {
  const std::string text = "R\xC3\xBCm \xE2\x82\xAC \xF0\x9F\x98\x80";  // 1-, 2-, 3- and 4-byte characters
  for (int offset = 0; offset < 8; ++offset) {
    net::MessageWriter w;
    // These bools push each later field off the byte boundary by offset bits; alternating them
    // makes a shifted or swapped bit show up.
    for (int i = 0; i < offset; ++i) w.WriteBool(i % 2 == 0);
    w.WriteByte(200);
    w.WriteInt16(-12345);
    w.WriteUInt16(54321);
    w.WriteInt32(std::numeric_limits<std::int32_t>::min());
    w.WriteUInt32(4000000000u);
    w.WriteInt64(-1234567890123456789LL);
    w.WriteUInt64(18000000000000000000ULL);
    w.WriteFloat(-0.15625f);
    w.WriteDouble(3.141592653589793);
    // 16384 is 2^14, the smallest value that needs a third seven-bit group, hence the 24 bits in
    // the sum below.
    w.WriteVarUInt32(16384);
    w.WriteString(text);
    w.WriteString("");
    w.WriteBool(true);
    EXPECT_EQ(w.bitLength(), static_cast<std::size_t>(offset) + 8 + 16 + 16 + 32 + 32 + 64 + 64 + 32 + 64 + 24 +
                                 8 * (1 + text.size()) + 8 + 1);

    // The bytes carry no field tags, so the reads must repeat the writes in the same order and
    // types.
    net::MessageReader r(w.bytes());
    for (int i = 0; i < offset; ++i) EXPECT_EQ(r.ReadBool(), i % 2 == 0);
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_EQ(r.ReadInt16(), -12345);
    EXPECT_EQ(r.ReadUInt16(), 54321);
    EXPECT_EQ(r.ReadInt32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.ReadUInt32(), 4000000000u);
    EXPECT_EQ(r.ReadInt64(), -1234567890123456789LL);
    EXPECT_EQ(r.ReadUInt64(), 18000000000000000000ULL);
    EXPECT_EQ(r.ReadFloat(), -0.15625f);
    EXPECT_EQ(r.ReadDouble(), 3.141592653589793);
    EXPECT_EQ(r.ReadVarUInt32(), 16384u);
    EXPECT_EQ(r.ReadString(), text);
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_TRUE(r.ReadBool());
    EXPECT_TRUE(r.ok()) << "offset " << offset;
    // The fields take 473 bits plus the offset, in 60 bytes each time, so what remains is only the
    // padding of the last byte: 7 bits at offset 0, none at offset 7.
    EXPECT_LT(r.remainingBits(), 8u);
  }
}

TEST(MessageTest, BadInputFailsTheReaderInsteadOfReadingPastTheEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The fifth count byte has room for only four more bits, 28 to 31. In 0x1F or 0x10 the next bit
  // stands for 2^32; dropping it would turn the latter count into 0, a seemingly good empty
  // string.
  const Case strings[] = {
      {"count past the end", {0x05, 'a', 'b'}},
      {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"count of six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
      {"count over 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}},
      {"count over 32 bits that wraps to 0", {0x80, 0x80, 0x80, 0x80, 0x10}},
      {"overlong slash", {0x02, 0xC0, 0xAF}},
      {"surrogate", {0x03, 0xED, 0xA0, 0x80}},
      {"lone continuation", {0x01, 0x80}},
      {"cut character", {0x02, 0xE2, 0x82}},
      {"past U+10FFFF", {0x04, 0xF4, 0x90, 0x80, 0x80}},
      {"empty", {}},
  };
  for (const Case& c : strings) {
    net::MessageReader r(c.bytes);
    EXPECT_EQ(r.ReadString(), "") << c.name;
    // An empty string is also a valid value, so only ok() tells a failure from a real "".
    EXPECT_FALSE(r.ok()) << c.name;
    // Failed stays failed: later reads give zero, not what happens to follow.
    EXPECT_EQ(r.ReadByte(), 0) << c.name;
    EXPECT_FALSE(r.ok()) << c.name;
  }

  net::MessageWriter w;
  w.WriteInt32(7);
  w.WriteString("abc");
  w.WriteBool(true);
  // The whole message is 32 + 8 + 24 + 1 = 65 bits, so the ninth byte holds nothing but the bool.
  // Even the longest prefix, 8 bytes, therefore lacks a field.
  for (std::size_t cut = 0; cut < w.bytes().size(); ++cut) {
    Bytes prefix(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(cut));
    net::MessageReader r(prefix);
    r.ReadInt32();
    r.ReadString();
    r.ReadBool();
    EXPECT_FALSE(r.ok()) << "cut at " << cut;
  }
}

// A sequence cut by the end of the span is refused without a look at the byte after it, which
// here would complete it.
TEST(MessageTest, AUtf8SequenceCutByTheEndIsRefused) {
  const Bytes whole[] = {{0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80}};
  for (const Bytes& b : whole) {
    // The full sequence must pass first, so that the refusals below can only come from the cut.
    ASSERT_TRUE(net::IsValidUtf8(b));
    for (std::size_t cut = 1; cut < b.size(); ++cut)
      EXPECT_FALSE(net::IsValidUtf8(std::span(b.data(), cut))) << b.size() << " bytes cut to " << cut;
  }
}

Bytes Le64(double value) {
  Bytes out(8);
  std::memcpy(out.data(), &value, 8);  // this machine is little-endian, as the wire is
  return out;
}

TEST(MessageTest, SearchRequestIsKindMuSigmaPriorityIn21Bytes) {
  net::MessageWriter w;
  net::matchmaking::Write(w, net::matchmaking::SearchRequest{25.0, 5.0, 2});
  // Braces make this a vector holding the one byte 0xC0; parentheses would make 192 zero bytes.
  Bytes expected{0xC0};
  for (auto b : Le64(25.0)) expected.push_back(b);
  for (auto b : Le64(5.0)) expected.push_back(b);
  for (auto b : {0x02, 0x00, 0x00, 0x00}) expected.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(w.bytes(), expected);
  // Spelled out by hand, because Le64 takes its byte order from the machine. 25.0 is 1.5625 * 2^4,
  // which is 0x4039000000000000 as a double, lowest byte first here.
  EXPECT_EQ(Bytes(w.bytes().begin() + 1, w.bytes().begin() + 9), (Bytes{0, 0, 0, 0, 0, 0, 0x39, 0x40}));

  net::MessageReader r(w.bytes());
  auto read = net::matchmaking::ReadSearchRequest(r);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mu, 25.0);
  EXPECT_EQ(read->sigma, 5.0);
  EXPECT_EQ(read->priority, 2);

  // One byte short, another message's kind on its own, and nothing at all.
  for (Bytes bad : {Bytes(expected.begin(), expected.end() - 1), Bytes{0x4B}, Bytes{}}) {
    net::MessageReader in(bad);
    EXPECT_FALSE(net::matchmaking::ReadSearchRequest(in)) << bad.size() << " bytes";
  }
  // The request fills its 21 bytes exactly, so a further byte can't be padding and makes the read
  // fail, even though every field before it is good.
  Bytes longer = expected;
  longer.push_back(0);
  net::MessageReader in(longer);
  EXPECT_FALSE(net::matchmaking::ReadSearchRequest(in)) << "a trailing byte";
}

TEST(MessageTest, RoomMessageEndsWithIsTeam1AsOneBit) {
  for (bool team1 : {true, false}) {
    net::MessageWriter w;
    net::matchmaking::Write(w, net::matchmaking::RoomMessage{"r7", team1});
    // Kind, count, two characters and one bit make 33 bits, so a fifth byte is started for the
    // flag. Its seven unused bits stay zero and the reader accepts them as padding.
    EXPECT_EQ(w.bitLength(), 8u + 8 + 16 + 1);
    EXPECT_EQ(w.bytes(), (Bytes{'K', 0x02, 'r', '7', static_cast<std::uint8_t>(team1 ? 1 : 0)}));
    net::MessageReader r(w.bytes());
    auto room = net::matchmaking::ReadRoomMessage(r);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->roomName, "r7");
    EXPECT_EQ(room->isTeam1, team1);
  }
}

}  // namespace
