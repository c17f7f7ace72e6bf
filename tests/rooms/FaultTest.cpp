// The room service against bad peers and a bad link: fuzzed, truncated and oversized messages
// and raw datagrams never crash or stall it, and through a link that drops, delays,
// duplicates and reorders datagrams calls still arrive in order, the clock estimate stays
// close, and a dead link is noticed within the time-out. A link that comes back within the
// seat's grace takes the seat back with everything either side missed, in order.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "../support/UdpProxy.h"
#include "RoomsHarness.h"
#include "platform/net/Client.h"

namespace {

using namespace rooms_test;

// A seat grace shorter than the link's time-out: a dead link leaves the room as it is noticed.
rooms_server::RoomsConfig ShortGrace() {
  rooms_server::RoomsConfig config;
  config.seatGraceSeconds = 3;
  return config;
}

class RoomsFaultTest : public ::testing::Test {
 protected:
  RoomsFaultTest() { instance_.Run(); }
  // A player that signs in, joins and sees a property change come back: the service still serves.
  void ExpectServing(const std::string& user) {
    TestPlayer p(user, instance_.port());
    SignInAndJoin(p, "still-" + user);
    p.client.SetRoomProperties({{"k", 1}}, false);
    EXPECT_TRUE(Until({&p}, [&] { return p.Has("room k=1"); }));
  }
  FakeGameServer game_;
  Instance instance_{game_, ShortGrace()};
};

TEST_F(RoomsFaultTest, FuzzedMessagesAndDatagramsNeverCrashOrStallTheService) {
  std::mt19937 random(7);
  net::PeerSettings settings;
  settings.appIdentifier = rooms::protocol::kAppIdentifier;
  settings.maxMessageBytes = 64 * 1024;
  net::Client fuzzer(settings);
  ASSERT_TRUE(fuzzer.Start());
  // A signed-in peer and one that never signed in, each sending garbage until the service
  // closes it, then coming back: thousands of messages in all.
  int sent = 0, closed = 0, rounds = 0;
  for (int round = 0; round < 400 && sent < 5000; ++round, ++rounds) {
    net::Connection c = fuzzer.Connect("127.0.0.1", instance_.port());
    while (c.status() == net::ConnectionStatus::Connecting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (round % 2 == 0) {
      net::MessageWriter hello;
      rooms::protocol::Begin(hello, rooms::protocol::Op::Hello);
      rooms::protocol::Write(hello, rooms::protocol::Hello{1, "1.0", "fuzz", "fuzz", "token-fuzz"});
      c.Send(hello);
    }
    for (int i = 0; i < 150 && c.status() == net::ConnectionStatus::Connected; ++i) {
      net::MessageWriter w;
      // Mostly real operations with broken or truncated bodies, some pure noise, some large.
      std::uint8_t op = random() % 4 ? static_cast<std::uint8_t>(random() % 12) : static_cast<std::uint8_t>(random());
      w.WriteByte(op);
      int length = random() % 10 == 0 ? 20000 + random() % 20000 : random() % 64;
      for (int b = 0; b < length; ++b) w.WriteByte(static_cast<std::uint8_t>(random()));
      if (c.Send(w)) ++sent;
      if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int wait = 0; wait < 2000 && c.status() != net::ConnectionStatus::Disconnected; ++wait) {
      while (auto m = fuzzer.ReadMessage()) fuzzer.Recycle(std::move(m));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    closed += c.status() == net::ConnectionStatus::Disconnected;
    c.Disconnect("bye");
  }
  fuzzer.Shutdown("bye");
  EXPECT_GE(sent, 5000);
  EXPECT_GE(closed, rounds * 3 / 4) << "a peer that keeps sending garbage is closed";
  EXPECT_GT(instance_.server().stats().malformed, 500u);

  // Raw datagrams that are no messages at all.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(instance_.port()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 5000; ++i) {
    std::vector<std::uint8_t> datagram(random() % 1400);
    for (auto& b : datagram) b = static_cast<std::uint8_t>(random());
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(fd);
  ExpectServing("alda");
}

TEST_F(RoomsFaultTest, ABadLinkKeepsCallsInOrderAndTheClockCloseAndADeadOneIsNoticed) {
  test_support::UdpProxy proxy(instance_.port(), {0.1, 0.05, 0.1, 5, 10});
  TestPlayer far("alda", proxy.port()), near("brun", instance_.port());
  SignInAndJoin(near, "lossy");
  near.client.InstantiateRoomObject("DuelManager", {});
  ASSERT_TRUE(Until({&near}, [&] { return near.client.CurrentRoom()->objects.size() == 1; }));
  std::uint32_t view = near.client.CurrentRoom()->objects[0].viewId;
  SignInAndJoin(far, "lossy");
  far.client.SetRpcHandler(view, [&](const rooms::RpcCall& call) { far.rpcs.push_back(call); });
  ASSERT_TRUE(Until({&far, &near}, [&] { return near.Has("entered alda") && near.client.HasServerTime(); }));

  // Within the service's per-connection allowance (a burst of 200).
  const int kCalls = 150;
  for (int i = 0; i < kCalls; ++i) near.client.Rpc(view, "NewNpcWaveInfo", {i});
  ASSERT_TRUE(Until({&far, &near}, [&] { return far.rpcs.size() == kCalls; })) << far.rpcs.size();
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(std::get<std::int32_t>(far.rpcs[i].args[0]), i);

  // Give the estimate a few quiet round trips, then compare: the link adds 5 to 15 ms each way.
  Until({&far, &near}, [] { return false; }, 3.0);
  EXPECT_NEAR(far.client.ServerTime(), instance_.server().ServerTime(), 0.03);
  EXPECT_NEAR(far.client.ServerTime(), near.client.ServerTime(), 0.03);

  proxy.SetBlackhole(true);
  ASSERT_TRUE(Until({&far, &near}, [&] { return !far.client.IsConnected() && near.Has("gone alda"); }))
      << ::testing::PrintToString(far.events);
  EXPECT_EQ(far.events.back(), std::string("disconnected ") + net::reasons::kTimedOut);
}

}  // namespace

namespace {

// The numbers the calls carried, in the order they arrived.
std::vector<int> Numbers(const std::vector<rooms::RpcCall>& calls) {
  std::vector<int> out;
  for (const auto& c : calls) out.push_back(std::get<std::int32_t>(c.args[0]));
  return out;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(i);
  return out;
}

TEST(SeatGrace, ALinkBackWithinTheGraceTakesTheSeatBackWithWhatEitherSideMissed) {
  FakeGameServer game;
  Instance instance(game);  // the default grace, 10 s
  instance.Run();
  test_support::UdpProxy proxy(instance.port(), {});
  TestPlayer far("alda", proxy.port()), near("brun", instance.port());
  std::vector<rooms::RpcCall> nearRpcs;
  SignInAndJoin(near, "blackout");
  near.client.InstantiateRoomObject("DuelManager", {});
  ASSERT_TRUE(Until({&near}, [&] { return near.client.CurrentRoom()->objects.size() == 1; }));
  const std::uint32_t view = near.client.CurrentRoom()->objects[0].viewId;
  near.client.SetRpcHandler(view, [&](const rooms::RpcCall& call) {
    if (call.sender != near.client.LocalPlayer().actorNumber) nearRpcs.push_back(call);
  });
  SignInAndJoin(far, "blackout");
  far.client.SetRpcHandler(view, [&](const rooms::RpcCall& call) {
    if (call.sender != far.client.LocalPlayer().actorNumber) far.rpcs.push_back(call);
  });
  ASSERT_TRUE(Until({&far, &near}, [&] { return near.Has("entered alda") && far.client.HasServerTime(); }));
  const std::int32_t farActor = far.client.LocalPlayer().actorNumber;
  auto farSeen = [&]() -> const rooms::Player* {
    const auto& players = near.client.CurrentRoom()->players;
    auto it = players.find(farActor);
    return it == players.end() ? nullptr : &it->second;
  };

  // The link dies with calls on their way both ways, and more come while it is down.
  proxy.SetBlackhole(true);
  for (int i = 0; i < 5; ++i) near.client.Rpc(view, "Wave", {i}), far.client.Rpc(view, "Score", {i});
  ASSERT_TRUE(Until({&far, &near}, [&] { return far.client.IsReconnecting() && farSeen() && farSeen()->away; }))
      << ::testing::PrintToString(far.events);
  EXPECT_TRUE(far.client.InRoom()) << "the game stays in its room meanwhile";
  for (int i = 5; i < 10; ++i) near.client.Rpc(view, "Wave", {i}), far.client.Rpc(view, "Score", {i});
  near.client.SetRoomProperties({{"team2Score", 40}}, false);
  far.client.SetLocalPlayerProperties({{"isReady", false}}, false);
  proxy.SetBlackhole(false);

  ASSERT_TRUE(Until({&far, &near}, [&] {
    return !far.client.IsReconnecting() && far.rpcs.size() >= 10 && nearRpcs.size() >= 10 && !farSeen()->away;
  })) << ::testing::PrintToString(far.events);
  EXPECT_EQ(Numbers(far.rpcs), Range(0, 10));
  EXPECT_EQ(Numbers(nearRpcs), Range(0, 10));
  EXPECT_TRUE(far.Has("room team2Score=40"));
  EXPECT_TRUE(Until({&far, &near}, [&] { return near.Has("player alda isReady=false"); }))
      << ::testing::PrintToString(near.events);
  EXPECT_FALSE(near.Has("gone alda"));
  EXPECT_FALSE(far.Has("left"));
  // The room goes on: a call after the resume arrives once, and the seat can resume again.
  near.client.Rpc(view, "Wave", {10});
  ASSERT_TRUE(Until({&far, &near}, [&] { return far.rpcs.size() == 11; }));
  EXPECT_EQ(Numbers(far.rpcs), Range(0, 11));
}

TEST(SeatGrace, AResumeWithATokenTheServiceNeverIssuedGetsNoSeat) {
  FakeGameServer game;
  Instance instance(game);
  instance.Run();
  net::PeerSettings settings;
  settings.appIdentifier = rooms::protocol::kAppIdentifier;
  net::Client raw(settings);
  ASSERT_TRUE(raw.Start());
  net::Connection c = raw.Connect("127.0.0.1", instance.port());
  while (c.status() == net::ConnectionStatus::Connecting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  net::MessageWriter resume;
  rooms::protocol::Begin(resume, rooms::protocol::Op::Resume);
  resume.WriteString("0123456789abcdef0123456789abcdef");
  resume.WriteUInt32(0);
  c.Send(resume);
  std::string reason;
  for (int i = 0; i < 5000 && reason.empty(); ++i) {
    while (auto m = raw.ReadMessage()) {
      if (m->kind() == net::MessageKind::Data && m->bytes()[0] == static_cast<std::uint8_t>(rooms::protocol::Op::ResumeFailed)) {
        auto r = m->reader();
        r.ReadByte();
        reason = r.ReadString();
      }
      raw.Recycle(std::move(m));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(reason, "the seat is no longer held");
  for (int i = 0; i < 5000 && c.status() != net::ConnectionStatus::Disconnected; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(c.status(), net::ConnectionStatus::Disconnected);
  raw.Shutdown("bye");
}

}  // namespace
