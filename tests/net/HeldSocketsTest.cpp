// A pumped peer's sockets: datagrams ENet makes for one peer in one pass leave as one, in order
// and only where the protocol allows; what is read ahead of ENet is handed over one by one.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "platform/net/HeldSockets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The flags are the top two bits of ENet's 16-bit peer field. Below them come two session bits and
// a 12-bit peer number, so 0x0005 and 0x1005 are one peer number in two sessions.
constexpr std::uint16_t kSentTime = ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
constexpr std::uint16_t kCompressed = ENET_PROTOCOL_HEADER_FLAG_COMPRESSED;

// An ENet-shaped datagram: the peer field, a send time when flagged, then `body`.
Bytes Datagram(std::uint16_t field, std::uint16_t sentTime, const std::string& body) {
  // ENet's header is big-endian, so field 0x8005 becomes 80 05. Without the send-time flag,
  // sentTime is ignored and the header is two bytes instead of four.
  Bytes d{static_cast<std::uint8_t>(field >> 8), static_cast<std::uint8_t>(field)};
  if (field & kSentTime) {
    d.push_back(static_cast<std::uint8_t>(sentTime >> 8));
    d.push_back(static_cast<std::uint8_t>(sentTime));
  }
  d.insert(d.end(), body.begin(), body.end());
  return d;
}

// A non-blocking UDP socket on a loopback port the system picks. The destructor tells the
// held-socket code before it closes the descriptor, because the system may give the same number to
// the next socket. This happens for sockets that were not held too, so LetGoOfSocket has to accept
// those.
struct LoopbackSocket {
  int fd = -1;
  ENetAddress address{};
  LoopbackSocket() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // The bind asked for port 0, so the real port has to be read back. ENetAddress keeps the host
    // in network order but the port in host order, which is why only the port is converted.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    address.host = a.sin_addr.s_addr;
    address.port = ntohs(a.sin_port);
  }
  ~LoopbackSocket() {
    net::detail::LetGoOfSocket(fd);
    close(fd);
  }
  std::vector<Bytes> Drain() const {
    std::vector<Bytes> got;
    Bytes buffer(8192);
    // An empty datagram gives 0 and is kept; the loop ends at -1, which a non-blocking socket
    // returns once nothing waits.
    for (ssize_t n; (n = recv(fd, buffer.data(), buffer.size(), 0)) >= 0;) got.emplace_back(buffer.begin(), buffer.begin() + n);
    return got;
  }
};

int Send(const LoopbackSocket& from, const ENetAddress& to, const Bytes& d) {
  ENetBuffer buffer{const_cast<std::uint8_t*>(d.data()), d.size()};
  return enet_socket_send(from.fd, &to, &buffer, 1);
}

TEST(HeldSocketsTest, DatagramsForOnePeerInOnePassLeaveAsOneWhereTheProtocolAllows) {
  const std::string big(1397, 'b');  // with its header, one short of ENet's datagram size
  struct Case {
    const char* name;
    std::vector<Bytes> sent;
    std::vector<Bytes> arrive;
  };
  // A merge keeps one header and joins the bodies: 00 05 "ack" and 80 05 12 34 "answer" become 80
  // 05 12 34 "ackanswer". The big body with its header is 1399 bytes, so adding "more" would make
  // 1403. In the last case "c" may not join "a", as it would then overtake "z".
  const Case cases[] = {
      {"an acknowledgement then an answer: under the answer's send time",
       {Datagram(0x0005, 0, "ack"), Datagram(0x0005 | kSentTime, 0x1234, "answer")},
       {Datagram(0x0005 | kSentTime, 0x1234, "ackanswer")}},
      {"both timed: the later time", {Datagram(0x0005 | kSentTime, 1, "a"), Datagram(0x0005 | kSentTime, 2, "b")},
       {Datagram(0x0005 | kSentTime, 2, "ab")}},
      {"a timed one then an untimed one keeps the time", {Datagram(0x1005 | kSentTime, 9, "a"), Datagram(0x1005, 0, "b")},
       {Datagram(0x1005 | kSentTime, 9, "ab")}},
      {"other peers and sessions stay apart",
       {Datagram(0x0005, 0, "a"), Datagram(0x0006, 0, "b"), Datagram(0x1005, 0, "c")},
       {Datagram(0x0005, 0, "a"), Datagram(0x0006, 0, "b"), Datagram(0x1005, 0, "c")}},
      {"connection requests name no peer and stay apart",
       {Datagram(0x0FFF | kSentTime, 1, "connect1"), Datagram(0x0FFF | kSentTime, 1, "connect2")},
       {Datagram(0x0FFF | kSentTime, 1, "connect1"), Datagram(0x0FFF | kSentTime, 1, "connect2")}},
      {"compressed ones stay whole", {Datagram(0x0005 | kCompressed, 0, "z"), Datagram(0x0005, 0, "b")},
       {Datagram(0x0005 | kCompressed, 0, "z"), Datagram(0x0005, 0, "b")}},
      {"past ENet's datagram size they stay apart", {Datagram(0x0005, 0, big), Datagram(0x0005, 0, "more")},
       {Datagram(0x0005, 0, big), Datagram(0x0005, 0, "more")}},
      {"only into the latest, so the order holds",
       {Datagram(0x0005, 0, "a"), Datagram(0x0005 | kCompressed, 0, "z"), Datagram(0x0005, 0, "c"), Datagram(0x0005, 0, "d")},
       {Datagram(0x0005, 0, "a"), Datagram(0x0005 | kCompressed, 0, "z"), Datagram(0x0005, 0, "cd")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSocket from, to;
    net::detail::HoldSocket(from.fd);
    for (const Bytes& d : c.sent) EXPECT_EQ(Send(from, to.address, d), static_cast<int>(d.size()));
    EXPECT_TRUE(to.Drain().empty()) << "held until the owner sends";
    net::detail::SendHeld(from.fd);
    EXPECT_EQ(to.Drain(), c.arrive);
    auto totals = net::detail::Totals(from.fd);
    EXPECT_EQ(totals.datagramsSent, c.arrive.size());
    // Two sent and one arriving count as one sent and one merged. Datagrams that stay apart still
    // share a single send call.
    EXPECT_EQ(totals.datagramsMerged, c.sent.size() - c.arrive.size());
    EXPECT_EQ(totals.sendCalls, 1u);
  }
}

TEST(HeldSocketsTest, WhatIsReadAheadIsHandedOverOneByOneAndOversizedDatagramsAreSkipped) {
  LoopbackSocket server, client;
  net::detail::HoldSocket(server.fd);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.address.port);
  to.sin_addr.s_addr = server.address.host;
  const std::vector<Bytes> sent = {Bytes(10, 1), Bytes(ENET_PROTOCOL_MAXIMUM_MTU + 100, 2), Bytes(20, 3), Bytes(30, 4)};
  for (const Bytes& d : sent) sendto(client.fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);

  Bytes buffer(ENET_PROTOCOL_MAXIMUM_MTU);
  ENetBuffer into{buffer.data(), buffer.size()};
  ENetAddress from{};
  std::vector<Bytes> got;
  // A result of 0 ends the loop, so the oversized second datagram must be passed over inside the
  // call; reported as 0 or as an error, it would hide the two behind it.
  for (int n; (n = enet_socket_receive(server.fd, &from, &into, 1)) > 0;) {
    got.emplace_back(buffer.begin(), buffer.begin() + n);
    EXPECT_EQ(from.port, client.address.port);
    EXPECT_EQ(from.host, client.address.host);
    // got already includes the datagram just handed over: after the first and the second more is
    // waiting, after the third nothing is.
    EXPECT_EQ(net::detail::HasUnread(server.fd), got.size() < 3) << "read ahead in one system call";
  }
  EXPECT_EQ(got, (std::vector<Bytes>{sent[0], sent[2], sent[3]}));
}

// Through ENet itself: a pumped server's answer rides with the acknowledgement of the message it
// answers.
TEST(HeldSocketsTest, APumpedServersAnswersRideWithTheirAcknowledgements) {
  auto settings = net_test::Settings();
  // The test drives the server itself through Pump and Flush, which fixes the order of receiving,
  // answering and sending.
  settings.ownThread = false;
  net::Server server(settings);
  ASSERT_TRUE(server.Start());
  net::Client client(net_test::Settings());
  ASSERT_TRUE(client.Start());
  net::Connection toServer = client.Connect("127.0.0.1", server.port());
  constexpr int kRounds = 40;
  int answered = 0;
  std::vector<net_test::Received> clientLog;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool asked = false;
  while (answered < kRounds && std::chrono::steady_clock::now() < deadline) {
    server.Pump(std::chrono::milliseconds(1));
    while (auto m = server.ReadMessage()) {
      if (m->kind() == net::MessageKind::Data) m->connection().Send(net::MessageWriter{}, false);
      server.Recycle(std::move(m));
    }
    // Flushing after the answers are queued lets them join the acknowledgement from this turn's
    // pump.
    server.Flush();
    if (toServer.status() == net::ConnectionStatus::Connected && !asked) {
      net::MessageWriter w;
      w.WriteByte(1);
      // One question is open at a time: asked blocks the next until the answer arrives. It takes
      // Send's result, so a refused send is tried again on the next turn.
      asked = toServer.Send(w, true);
    }
    if (auto m = client.ReadMessage()) {
      if (m->kind() == net::MessageKind::Data) ++answered, asked = false;
      client.Recycle(std::move(m));
    }
  }
  ASSERT_EQ(answered, kRounds);
  auto stats = server.stats();
  EXPECT_GE(stats.datagramsMerged, kRounds * 3 / 4u) << "most answers rode with an acknowledgement";
  EXPECT_LE(stats.sendCalls, stats.datagramsSent);
  server.Shutdown("done");
}

}  // namespace
