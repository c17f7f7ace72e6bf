// A peer that speaks ENet but not our frames: whatever it sends is dropped and counted, and the
// server goes on serving everyone else.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "platform/net/PeerCore.h"

namespace {

using net::ConnectionStatus;
using net::MessageKind;
using net_test::Count;
using net_test::FindStatus;
using net_test::ReadUntil;
using net_test::Received;

// A bare ENet client: it opens with our application's hash, so it passes the door.
struct RawPeer {
  explicit RawPeer(int port) {
    enet_initialize();
    host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    peer = enet_host_connect(host, &address, 1, net::detail::AppHash("Dravo-Test"));
  }
  ~RawPeer() { enet_host_destroy(host); }
  // Services until `type` arrives or the bound passes.
  bool WaitFor(ENetEventType type, int bound_ms = 20000) {
    ENetEvent event;
    for (int waited = 0; waited < bound_ms; waited += 5) {
      while (enet_host_service(host, &event, 5) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == type) return true;
      }
    }
    return false;
  }
  void Send(std::vector<std::uint8_t> bytes) {
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
  ENetHost* host;
  ENetPeer* peer;
};

TEST(FrameTest, PacketsThatAreNoFrameAreDroppedAndCounted) {
  net::Server server(net_test::Settings());
  ASSERT_TRUE(server.Start());
  RawPeer raw(server.port());
  std::vector<Received> log;
  ASSERT_TRUE(raw.WaitFor(ENET_EVENT_TYPE_CONNECT));
  const std::vector<std::vector<std::uint8_t>> junk = {
      {},                         // nothing at all
      {9, 1, 2, 3},               // a frame kind nobody knows
      {1},                        // a welcome, sent the wrong way
      {2, 0xC0, 0xAF},            // a reason that is not UTF-8
      std::vector<std::uint8_t>(300, 2),  // a reason far too long
  };
  for (const auto& bytes : junk) raw.Send(bytes);
  raw.Send({0, 42});  // and one real message after it all
  raw.WaitFor(ENET_EVENT_TYPE_NONE, 200);  // lets the acknowledgements flow
  ASSERT_TRUE(ReadUntil(server, log, [&] { return Count(log, MessageKind::Data) == 1; }));
  EXPECT_EQ(log.back().bytes, std::vector<std::uint8_t>{42});
  EXPECT_EQ(server.stats().droppedMalformed, junk.size());

  // A well-behaved client is still served.
  net::Client client(net_test::Settings());
  ASSERT_TRUE(client.Start());
  client.Connect("127.0.0.1", server.port());
  std::vector<Received> clientLog;
  ASSERT_TRUE(ReadUntil(client, clientLog, [&] { return FindStatus(clientLog, ConnectionStatus::Connected); }));

  // It leaves without a reason frame and with ENet's bare code 0, which is all a time-out
  // gives too: the server can only call it that.
  enet_peer_disconnect(raw.peer, 0);
  ASSERT_TRUE(raw.WaitFor(ENET_EVENT_TYPE_DISCONNECT));
  ASSERT_TRUE(ReadUntil(server, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); }));
  EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, net::reasons::kTimedOut);
}

}  // namespace
