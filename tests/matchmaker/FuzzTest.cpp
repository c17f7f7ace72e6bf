// Garbage at the matchmaker: raw datagrams that are no protocol at all, and connections that
// send malformed, truncated, oversized and repeated messages. None of it may crash or stall the
// server: a normal pair is still matched afterwards.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "MatchmakerHarness.h"

namespace {

using mm_test::Eventually;
using mm_test::QuickConfig;
using mm_test::Running;
using mm_test::Searcher;

void ExpectStillPairs(int port) {
  Searcher a(port), b(port);
  ASSERT_TRUE(a.WaitOpen() && b.WaitOpen());
  a.SendRequest(0);
  b.SendRequest(0);
  auto ra = a.WaitRoom(), rb = b.WaitRoom();
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(ra->roomName, rb->roomName);
}

TEST(FuzzTest, RawDatagramsOfEveryShapeAreShrugged) {
  Running mm;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(mm.server.port()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::mt19937 random(12345);
  std::vector<std::uint8_t> datagram;
  for (int i = 0; i < 5000; ++i) {
    // Mostly short (headers and their truncations), some large, a few at the UDP maximum.
    std::size_t size = i % 500 == 0 ? 65000 : i % 10 == 0 ? random() % 4000 : random() % 48;
    datagram.resize(size);
    for (auto& b : datagram) b = static_cast<std::uint8_t>(random());
    // Some start like a connection's header (peer id 0x0FFF, "no peer yet") to get past the
    // first check.
    if (size >= 4 && i % 3 == 0) datagram[0] = 0x0F, datagram[1] = 0xFF;
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (i % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the socket drain
  }
  close(fd);
  ExpectStillPairs(mm.server.port());
}

// Anything but one well-formed request: cut short, random, too large, or with numbers that are
// not numbers.
net::MessageWriter Garbage(std::mt19937& random) {
  net::MessageWriter w;
  switch (random() % 4) {
    case 0: {
      net::MessageWriter full;
      net::matchmaking::Write(full, net::matchmaking::SearchRequest{25, 5, 0});
      for (std::size_t k = 0, n = random() % 21; k < n; ++k) w.WriteByte(full.bytes()[k]);
      break;
    }
    case 1:
      for (std::size_t k = 0, n = 1 + random() % 40; k < n; ++k) w.WriteByte(static_cast<std::uint8_t>(random()));
      if (w.bytes().size() == 21) w.WriteByte(0);  // never a well-formed request by chance
      break;
    case 2:
      for (int k = 0; k < 2000; ++k) w.WriteByte(0xC0);
      break;
    default:
      w.WriteByte(0xC0);
      w.WriteDouble(std::numeric_limits<double>::quiet_NaN());
      w.WriteDouble(5.0);
      w.WriteInt32(0);
  }
  return w;
}

TEST(FuzzTest, ThousandsOfMalformedMessagesAreDroppedAndCounted) {
  auto config = QuickConfig();
  config.maxBadMessages = 1'000'000;  // keep every sender on, to see every message handled
  Running mm(config);
  std::mt19937 random(99);
  constexpr int kConnections = 40, kPerConnection = 100;
  std::vector<std::unique_ptr<Searcher>> fuzzers;
  for (int c = 0; c < kConnections; ++c) {
    fuzzers.push_back(std::make_unique<Searcher>(mm.server.port()));
    ASSERT_TRUE(fuzzers.back()->WaitOpen());
  }
  std::uint64_t sent = 0;
  for (int i = 0; i < kPerConnection; ++i)
    for (auto& f : fuzzers) sent += f->connection.Send(Garbage(random)) ? 1 : 0;
  EXPECT_EQ(sent, static_cast<std::uint64_t>(kConnections * kPerConnection));
  const auto& counters = mm.server.counters();
  ASSERT_TRUE(Eventually([&] { return counters.malformed + mm.server.netStats().droppedOversized == sent; }))
      << counters.malformed << " malformed, " << mm.server.netStats().droppedOversized << " oversized of " << sent;
  EXPECT_GT(mm.server.netStats().droppedOversized, 0u);
  EXPECT_EQ(counters.searches, 0u);
  EXPECT_EQ(counters.connections, kConnections);
  for (auto& f : fuzzers) {
    f->Poll();
    EXPECT_FALSE(f->closed || f->room || f->otherData);
  }
  ExpectStillPairs(mm.server.port());
}

TEST(FuzzTest, ASenderOfGarbageIsClosedAfterItsAllowance) {
  auto config = QuickConfig();
  config.maxBadMessages = 8;
  Running mm(config);
  std::mt19937 random(7);
  Searcher f(mm.server.port());
  ASSERT_TRUE(f.WaitOpen());
  for (int sent = 0; sent < 9;) {
    net::MessageWriter w = Garbage(random);
    if (w.bytes().size() > 256) continue;  // the library drops those before the server sees them
    f.connection.Send(w);
    ++sent;
  }
  EXPECT_EQ(f.WaitClosed(), matchmaker::reasons::kBadMessages);
  EXPECT_EQ(mm.server.counters().badClosed, 1u);
  EXPECT_EQ(mm.server.MetricsText().find("dravo_matchmaker_bad_closed_total 1\n") != std::string::npos, true);
}

TEST(FuzzTest, ASecondRequestFromOneConnectionIsNotASecondSearcher) {
  Running mm;
  Searcher a(mm.server.port());
  ASSERT_TRUE(a.WaitOpen());
  a.SendRequest(0);
  a.SendRequest(0);
  ASSERT_TRUE(Eventually([&] { return mm.server.counters().unexpected == 1; }));
  EXPECT_EQ(mm.server.counters().waiting, 1);
  EXPECT_EQ(mm.server.counters().pairs, 0u) << "nobody is paired with themselves";
}

}  // namespace
