// Clients and servers on loopback: opening, messages in order, reasons at closing, refusals and
// limits.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "platform/net/MessageWriter.h"

namespace {

using net::ConnectionStatus;
using net::MessageKind;
using net_test::Count;
using net_test::FindStatus;
using net_test::ReadUntil;
using net_test::Received;
using net_test::Settings;

// The payload is a 4-byte integer, then a string whose length prefix takes one byte below 128
// characters and two from there on. Padding 0 gives 5 bytes and padding 700 gives 4 + 2 + 700 =
// 706. The padding sets the size without touching the number the tests check.
net::MessageWriter Numbered(int i, std::size_t padding = 0) {
  net::MessageWriter w;
  w.WriteInt32(i);
  w.WriteString(std::string(padding, 'x'));
  return w;
}

// Reads just the leading integer and leaves the padding unread. Each call builds its own reader
// over the stored bytes, so the same entry can be asked more than once. It suits Data entries
// written by Numbered, since other bytes would be read as a number just the same.
int NumberOf(const Received& r) {
  net::MessageReader in(r.bytes);
  return in.ReadInt32();
}

// Each side sends through its own handle: toServer belongs to the client and its messages land in
// serverLog, toClient belongs to the server and its messages land in clientLog. Open has to come
// first, as both handles are used as connected ones from here on.
TEST(ConnectionTest, MessagesArriveInOrderBothWaysAndTheReasonReachesBothSides) {
  net_test::Pair pair;
  pair.Open();
  EXPECT_EQ(pair.client.ConnectionsCount(), 1);
  EXPECT_EQ(pair.server.ConnectionsCount(), 1);
  EXPECT_EQ(pair.toClient.remoteAddress(), "127.0.0.1");

  // Sizes around ENet's fragment size too, so fragmented and whole messages interleave.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(pair.toServer.Send(Numbered(i, (i % 7) * 700)));
  // Numbers from 1000 keep this direction distinct from the other. The second argument alternates,
  // true for even i, and the checks below want all 50 messages in one order whichever value was
  // passed.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(pair.toClient.Send(Numbered(1000 + i), i % 2 == 0));
  pair.server.Flush();
  ASSERT_TRUE(ReadUntil(pair.server, pair.serverLog, [&] { return Count(pair.serverLog, MessageKind::Data) == 200; }));
  ASSERT_TRUE(ReadUntil(pair.client, pair.clientLog, [&] { return Count(pair.clientLog, MessageKind::Data) == 50; }));
  // Data entries are compared with a running counter and status changes are skipped, so a lost,
  // repeated or swapped message shows as a mismatch from that point on.
  int expected = 0;
  for (const Received& r : pair.serverLog) {
    if (r.kind != MessageKind::Data) continue;
    EXPECT_EQ(r.connection, pair.toClient);
    EXPECT_EQ(NumberOf(r), expected);
    // Four bytes of integer, one of length prefix, the padding, and a second prefix byte once the
    // padding reaches 128. Message 7 has no padding and takes 5 bytes; message 8 has 700 and takes
    // 706.
    EXPECT_EQ(r.bytes.size(), 4 + 1 + (expected % 7) * 700 + ((expected % 7) * 700 >= 128 ? 1 : 0));
    ++expected;
  }
  expected = 1000;
  for (const Received& r : pair.clientLog) {
    if (r.kind != MessageKind::Data) continue;
    EXPECT_EQ(NumberOf(r), expected++);
  }

  // The last message before the close still arrives, and before the status change.
  pair.toServer.Send(Numbered(7777));
  pair.toServer.Disconnect("bye");
  // Checked with no reading in between: the count drops as soon as Disconnect is called, without
  // waiting for the server's acknowledgement.
  EXPECT_EQ(pair.client.ConnectionsCount(), 0);
  // Closing, or already closed when the other side was quick to acknowledge.
  EXPECT_NE(pair.toServer.status(), ConnectionStatus::Connected);
  EXPECT_FALSE(pair.toServer.Send(Numbered(1))) << "a closing connection sends nothing more";
  ASSERT_TRUE(ReadUntil(pair.server, pair.serverLog, [&] { return FindStatus(pair.serverLog, ConnectionStatus::Disconnected); }));
  ASSERT_TRUE(ReadUntil(pair.client, pair.clientLog, [&] { return FindStatus(pair.clientLog, ConnectionStatus::Disconnected); }));
  // The Disconnected entry is expected last in the log, so the one before it has to be the final
  // message. Data delivered after the status change, or lost in the close, would put something
  // else here.
  EXPECT_EQ(NumberOf(pair.serverLog[pair.serverLog.size() - 2]), 7777);
  EXPECT_EQ(FindStatus(pair.serverLog, ConnectionStatus::Disconnected)->reason, "bye");
  EXPECT_EQ(FindStatus(pair.clientLog, ConnectionStatus::Disconnected)->reason, "bye");
  EXPECT_EQ(pair.server.ConnectionsCount(), 0);
  EXPECT_EQ(pair.toClient.status(), ConnectionStatus::Disconnected);
}

// Reads the closing message through its raw reader, where the other tests use the ready-made
// status and reason. This pins the body's layout: one status byte, then the reason as a string.
TEST(ConnectionTest, StatusChangesCarryTheStatusByteAndReasonAsFields) {
  net_test::Pair pair;
  pair.Open();
  const std::string reason = "priority \xE2\x86\x91";  // any UTF-8 text arrives intact
  pair.toClient.Disconnect(reason);
  net::Client& client = pair.client;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::unique_ptr<net::Message> closed;
  // The loop keeps the message object itself, because its reader is needed below and a log entry
  // holds only copied fields. WaitMessage may come back empty, so the 20-second deadline is what
  // ends the loop if the close doesn't arrive.
  while (!closed && std::chrono::steady_clock::now() < deadline) {
    auto m = client.WaitMessage(std::chrono::milliseconds(5));
    if (m && m->kind() == MessageKind::StatusChanged && m->status() == ConnectionStatus::Disconnected) closed = std::move(m);
  }
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->connection(), pair.toServer);
  // The reader is a reference into the message, so everything must be read from it before Recycle
  // takes the message away. The fields must also be read in the order they were written.
  net::MessageReader& in = closed->reader();
  EXPECT_EQ(in.ReadByte(), static_cast<std::uint8_t>(ConnectionStatus::Disconnected));
  EXPECT_EQ(in.ReadString(), reason);
  EXPECT_TRUE(in.ok());
  client.Recycle(std::move(closed));
}

// In the first case the server has room for four, so only the application identifier can cause the
// refusal. In the second the identifier is accepted and the single slot is already taken.
TEST(ConnectionTest, RefusalsNameTheirReasonAndNeverOpen) {
  struct Case {
    const char* name;
    std::string clientApp;
    int serverMax;
    const char* reason;
  };
  const Case cases[] = {
      {"another application", "Dravo-Other", 4, net::reasons::kWrongApp},
      {"a full server", "Dravo-Test", 1, net::reasons::kServerFull},
  };
  for (const Case& c : cases) {
    auto serverSettings = Settings();
    serverSettings.maxConnections = c.serverMax;
    // Open isn't called here, so the pair's own client takes no slot and the server's count at the
    // end can be exactly 1.
    net_test::Pair pair(serverSettings);
    net::Client first(Settings());
    ASSERT_TRUE(first.Start());
    first.Connect("127.0.0.1", pair.server.port());
    std::vector<Received> firstLog;
    // The first client must be connected before the other one tries. With one slot and both under
    // way, either of them could be the one refused.
    ASSERT_TRUE(ReadUntil(first, firstLog, [&] { return FindStatus(firstLog, ConnectionStatus::Connected); })) << c.name;

    net::Client refused(Settings(c.clientApp));
    ASSERT_TRUE(refused.Start());
    refused.Connect("127.0.0.1", pair.server.port());
    std::vector<Received> log;
    ASSERT_TRUE(ReadUntil(refused, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); })) << c.name;
    EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, c.reason) << c.name;
    EXPECT_FALSE(FindStatus(log, ConnectionStatus::Connected)) << c.name;
    EXPECT_EQ(refused.ConnectionsCount(), 0) << c.name;
    // The refused client leaves no trace in the server's count: only the first one is still there.
    EXPECT_EQ(pair.server.ConnectionsCount(), 1) << c.name;
  }
}

TEST(ConnectionTest, NoServerMeansNoAnswerWithinTheTimeOut) {
  auto settings = Settings();
  settings.connectionTimeoutSeconds = 1;
  // Shortened along with the time-out, because a ping interval longer than the time-out counts as
  // out of range.
  settings.pingIntervalSeconds = 0.2;
  // A socket that never answers holds the port, so no other server can take it meanwhile.
  int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in addr is still zero, so the system picks a free one. getsockname then reads it
  // back, in network byte order, hence ntohs.
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  int port = ntohs(addr.sin_port);

  net::Client client(settings);
  ASSERT_TRUE(client.Start());
  net::Connection c = client.Connect("127.0.0.1", port);
  std::vector<Received> log;
  ASSERT_TRUE(ReadUntil(client, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); }));
  EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, net::reasons::kNoAnswer);

  // Names under .invalid are reserved and don't resolve, so the attempt ends at the lookup and the
  // port number plays no part.
  net::Connection unresolved = client.Connect("no-such-host.invalid", 1946);
  // The log still holds the first connection's end, so this waits for a second one. Looking for
  // any Disconnected entry would succeed at once on the old one.
  ASSERT_TRUE(ReadUntil(client, log, [&] { return Count(log, MessageKind::StatusChanged, ConnectionStatus::Disconnected) == 2; }));
  EXPECT_EQ(log.back().reason, net::reasons::kCannotResolve);
  EXPECT_EQ(unresolved.status(), ConnectionStatus::Disconnected);
  close(silent);
}

// A host name is looked up away from the caller; closing the connection or the client while the
// lookup runs ends it once, with the reason given.
TEST(ConnectionTest, HostNamesConnectAndConnectionsClosedDuringTheirLookupEndOnce) {
  // The three connections cover a lookup that completes, one whose connection is closed right
  // after Connect, and one still pending when the whole client shuts down.
  net_test::Pair pair;
  net::Connection byName = pair.client.Connect("localhost", pair.server.port());
  ASSERT_TRUE(ReadUntil(pair.client, pair.clientLog, [&] { return FindStatus(pair.clientLog, ConnectionStatus::Connected); }));
  EXPECT_EQ(pair.clientLog.back().connection, byName);
  EXPECT_EQ(byName.remoteAddress(), "127.0.0.1");

  net::Connection dropped = pair.client.Connect("localhost", pair.server.port());
  dropped.Disconnect("changed my mind");
  net::Connection atShutdown = pair.client.Connect("localhost", pair.server.port());
  pair.client.Shutdown("closing time");
  std::vector<Received> ends;
  // Messages queued before or during Shutdown can still be read afterwards, so this drains them
  // until none is left. The fields are copied out first, because Recycle takes the message.
  for (auto m = pair.client.ReadMessage(); m; m = pair.client.ReadMessage()) {
    if (m->kind() == MessageKind::StatusChanged && m->status() == ConnectionStatus::Disconnected)
      ends.push_back({m->kind(), m->connection(), m->status(), m->reason(), {}});
    pair.client.Recycle(std::move(m));
  }
  // Each handle must have exactly one end with its own reason. A lookup that finished late and
  // reported a second end, or replaced "changed my mind" with the shutdown's reason, would fail
  // here.
  for (const auto& [connection, reason] : {std::pair{dropped, "changed my mind"}, std::pair{atShutdown, "closing time"}}) {
    int seen = 0;
    for (const Received& r : ends)
      if (r.connection == connection) {
        ++seen;
        EXPECT_EQ(r.reason, reason);
      }
    EXPECT_EQ(seen, 1) << reason;
    EXPECT_EQ(connection.status(), ConnectionStatus::Disconnected);
  }
}

// The client's limit is far above the server's, so its Send accepts the 5006-byte message and the
// server is the one to drop it, over its limit of 1000.
TEST(ConnectionTest, OversizedMessagesAreDroppedAndCountedAndTheConnectionGoesOn) {
  auto serverSettings = Settings();
  serverSettings.maxMessageBytes = 1000;
  auto clientSettings = Settings();
  clientSettings.maxMessageBytes = 100'000;
  net_test::Pair pair(serverSettings, clientSettings);
  pair.Open();
  EXPECT_TRUE(pair.toServer.Send(Numbered(1, 5000)));
  EXPECT_TRUE(pair.toServer.Send(Numbered(2)));
  // Messages keep their order, so once number 2 is here the server has already dealt with number
  // 1, and the drop counter can be read without waiting.
  ASSERT_TRUE(ReadUntil(pair.server, pair.serverLog, [&] { return Count(pair.serverLog, MessageKind::Data) == 1; }));
  EXPECT_EQ(NumberOf(pair.serverLog.back()), 2);
  EXPECT_EQ(pair.server.stats().droppedOversized, 1u);
  EXPECT_FALSE(pair.toClient.Send(Numbered(3, 5000))) << "the server refuses to send past its own limit";
}

TEST(ConnectionTest, ShutdownClosesEveryConnectionWithItsReason) {
  net_test::Pair pair;
  pair.Open();
  net::Client second(Settings());
  ASSERT_TRUE(second.Start());
  second.Connect("127.0.0.1", pair.server.port());
  std::vector<Received> secondLog;
  ASSERT_TRUE(ReadUntil(second, secondLog, [&] { return FindStatus(secondLog, ConnectionStatus::Connected); }));

  pair.server.Shutdown("maintenance");
  EXPECT_FALSE(pair.server.running());
  // The casts give both clients the common base type, which the braced list needs to deduce one
  // element type. The address then tells which log belongs to which peer.
  for (auto* peer : {static_cast<net::Peer*>(&pair.client), static_cast<net::Peer*>(&second)}) {
    auto& log = peer == &second ? secondLog : pair.clientLog;
    ASSERT_TRUE(ReadUntil(*peer, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); }));
    EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, "maintenance");
  }
  // The handles outlive it all.
  EXPECT_FALSE(pair.toClient.Send(Numbered(1)));
  // Closing a connection that has already ended must be harmless, even with its server stopped.
  pair.toClient.Disconnect("again");
}

// The handle is a copy taken inside the block, and both peers are destroyed at its end. From then
// on it has to answer by itself: sends are refused, the status is Disconnected and the round trip
// is 0.
TEST(ConnectionTest, HandlesStaySafeAfterTheirClientIsGone) {
  net::Connection handle;
  {
    net_test::Pair pair;
    pair.Open();
    handle = pair.toServer;
  }
  EXPECT_FALSE(handle.Send(Numbered(1)));
  handle.Disconnect("late");
  EXPECT_EQ(handle.status(), ConnectionStatus::Disconnected);
  EXPECT_EQ(handle.roundTripMs(), 0u);
}

// Past one ENet host's peers the server opens several on the one port, and the system hands
// each client to one of them: more clients than one host holds all get through and are served.
TEST(ConnectionTest, SeveralHostsShareOnePort) {
  constexpr int kClients = 60;
  auto serverSettings = Settings();
  // With 50 peers a host, 100 connections need at least two hosts, and 60 clients can't fit in
  // one.
  serverSettings.peersPerHost = 50;
  serverSettings.maxConnections = 100;
  serverSettings.ownThread = false;  // the owner's loop services it: the servers' other mode
  net::Server server(serverSettings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_GE(server.hostCount(), 2);

  std::vector<std::unique_ptr<net::Client>> clients;
  std::vector<std::vector<Received>> logs(kClients);
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<net::Client>(Settings()));
    ASSERT_TRUE(clients.back()->Start());
    clients.back()->Connect("127.0.0.1", server.port());
  }
  std::vector<Received> serverLog;
  ASSERT_TRUE(ReadUntil(server, serverLog, [&] {
    return Count(serverLog, MessageKind::StatusChanged, ConnectionStatus::Connected) == kClients;
  }));
  EXPECT_EQ(server.ConnectionsCount(), kClients);
  // The log entries keep the server's handles, so each client is answered through the connection
  // it was accepted on, with that connection's id as the number.
  for (const Received& r : serverLog) r.connection.Send(Numbered(static_cast<int>(r.connection.id())));
  for (int i = 0; i < kClients; ++i) {
    // Clients read on their own threads, but the server's answers need its loop pumped.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Count(logs[i], MessageKind::Data) == 0 && std::chrono::steady_clock::now() < deadline) {
      server.Pump(std::chrono::milliseconds(1));
      // The predicate is true from the start, so this call doesn't wait for anything and the loop
      // soon returns to pumping the server. A message picked up by ReadMessage is logged without
      // its bytes, as only its kind is counted.
      ReadUntil(*clients[i], logs[i], [&] { return true; });
      if (auto m = clients[i]->ReadMessage())
        logs[i].push_back({m->kind(), m->connection(), m->status(), m->reason(), {}});
    }
    EXPECT_EQ(Count(logs[i], MessageKind::Data), 1) << "client " << i;
  }
  // Closed from the server, which pumps itself meanwhile: closing 60 clients first would leave
  // each waiting for acknowledgements nobody pumps.
  server.Shutdown("done");
}

// A server's shared port is its own: neither a second server of several hosts nor one of a
// single host starts there, nor a server beside another program's socket that shares its port;
// the port is free again once the server stops.
TEST(ConnectionTest, AServerRefusesAPortAnotherServerOrProgramHolds) {
  auto shared = Settings();
  shared.peersPerHost = 4;
  shared.maxConnections = 16;
  net::Server first(shared);
  std::string error;
  ASSERT_TRUE(first.Start(&error)) << error;
  ASSERT_GE(first.hostCount(), 2);
  // For 16 connections, 4 peers a host means several hosts on the port and 4095 means a single
  // one. Both kinds of server must be turned away.
  for (int peersPerHost : {4, 4095}) {
    auto again = shared;
    again.listenPort = first.port();
    again.peersPerHost = peersPerHost;
    net::Server second(again);
    // Cleared so that the port number searched for below can only come from this attempt's error.
    error.clear();
    EXPECT_FALSE(second.Start(&error)) << peersPerHost << " peers a host";
    EXPECT_NE(error.find(std::to_string(first.port())), std::string::npos) << error;
  }
  const int port = first.port();
  first.Shutdown("done");
  auto after = shared;
  after.listenPort = port;
  {
    // The block ends this server before the plain socket below binds the same port.
    net::Server next(after);
    EXPECT_TRUE(next.Start(&error)) << "the port stays held after its server stopped: " << error;
  }

  // Another program's socket that lets others share its port.
  int other = socket(AF_INET, SOCK_DGRAM, 0);
  int one = 1;
  // The option has to be set before bind to take effect. Where both sockets set it the system can
  // let them share a port, so a failed bind can't be relied on to keep the server out.
  setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  net::Server beside(after);
  EXPECT_FALSE(beside.Start(&error));
  close(other);
}

// Each case changes one field of otherwise valid settings, so a refusal can be put down to that
// field. The ping of 6 seconds exceeds the usual 5-second time-out, and 5000 peers is past ENet's
// limit of 4095 for one host.
TEST(ConnectionTest, SettingsOutOfRangeRefuseToStart) {
  struct Case {
    const char* name;
    void (*change)(net::PeerSettings&);
  };
  const Case cases[] = {
      {"no identifier", [](net::PeerSettings& s) { s.appIdentifier.clear(); }},
      {"no time-out", [](net::PeerSettings& s) { s.connectionTimeoutSeconds = 0; }},
      {"ping slower than the time-out", [](net::PeerSettings& s) { s.pingIntervalSeconds = 6; }},
      {"too many peers per host", [](net::PeerSettings& s) { s.peersPerHost = 5000; }},
      {"not an address", [](net::PeerSettings& s) { s.listenAddress = "localhost:1"; }},
  };
  for (const Case& c : cases) {
    auto settings = Settings();
    c.change(settings);
    net::Server server(settings);
    std::string error;
    EXPECT_FALSE(server.Start(&error)) << c.name;
    // Refusing isn't enough: Start must also leave the caller a text saying why.
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
