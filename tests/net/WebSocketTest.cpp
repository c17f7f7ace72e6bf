// Servers that take WebSocket connections beside UDP ones: the opening handshake and its
// refusals, both kinds of client in one queue with their reasons, and what a misbehaving client
// gets (frame faults, oversized messages, silence), seen from a raw socket as a browser's peer
// would see it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <functional>
#include <map>
#include <numeric>
#include <optional>

#include "NetTestSupport.h"
#include "platform/net/WebSocketHandshake.h"

namespace {

using net::ConnectionStatus;
using net::MessageKind;
using net_test::Count;
using net_test::FindStatus;
using net_test::ReadUntil;
using net_test::Received;
using net_test::Settings;
namespace ws = net::detail::websocket;

constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";

std::string Opening(const std::string& extra = "Sec-WebSocket-Protocol: Dravo-Test\r\n", const std::string& version = "13") {
  return std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n") +
         "Sec-WebSocket-Key: " + kKey + "\r\nSec-WebSocket-Version: " + version + "\r\n" + extra + "\r\n";
}

// A frame as a client writes it: masked unless told otherwise.
std::string Frame(std::uint8_t opcode, const std::string& payload, bool masked = true, bool fin = true) {
  std::string out;
  out += static_cast<char>((fin ? 0x80 : 0) | opcode);
  const std::uint8_t mask = masked ? 0x80 : 0;
  if (payload.size() < 126) {
    out += static_cast<char>(mask | payload.size());
  } else {
    out += static_cast<char>(mask | 126);
    out += static_cast<char>(payload.size() >> 8);
    out += static_cast<char>(payload.size() & 0xFF);
  }
  const char key[4] = {0x11, 0x22, 0x33, 0x44};
  if (masked) out.append(key, 4);
  for (std::size_t i = 0; i < payload.size(); ++i) out += masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
  return out;
}

struct ServerFrame {
  std::uint8_t opcode;
  std::string payload;
};

// The server's frames in `bytes` after its handshake answer (server frames are never masked).
std::vector<ServerFrame> FramesIn(std::string bytes) {
  std::vector<ServerFrame> frames;
  bytes.erase(0, ws::HeadLength(bytes));
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    std::uint8_t opcode = bytes[at] & 0x0F;
    std::size_t length = static_cast<std::uint8_t>(bytes[at + 1]) & 0x7F, header = 2;
    if (length == 126) {
      if (at + 4 > bytes.size()) break;
      length = (static_cast<std::uint8_t>(bytes[at + 2]) << 8) | static_cast<std::uint8_t>(bytes[at + 3]);
      header = 4;
    }
    if (at + header + length > bytes.size()) break;
    frames.push_back({opcode, bytes.substr(at + header, length)});
    at += header + length;
  }
  return frames;
}

std::optional<int> CloseCode(const std::vector<ServerFrame>& frames) {
  for (const auto& f : frames)
    if (f.opcode == 0x8 && f.payload.size() >= 2)
      return (static_cast<std::uint8_t>(f.payload[0]) << 8) | static_cast<std::uint8_t>(f.payload[1]);
  return std::nullopt;
}

// A bare TCP client that writes what the test says and reads what comes back.
class RawSocket {
 public:
  explicit RawSocket(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  }
  ~RawSocket() { close(fd_); }
  void Write(const std::string& bytes) { ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  // Reads until `done` holds for what came, the server closes, or a generous bound passes.
  const std::string& ReadUntil(const std::function<bool(const std::string&)>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!closed_ && !done(in_) && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) closed_ = true;
      else in_.append(buf, static_cast<std::size_t>(n));
    }
    return in_;
  }
  const std::string& ReadToClose() { return ReadUntil([](const std::string&) { return false; }); }
  bool closed() const { return closed_; }

 private:
  int fd_;
  std::string in_;
  bool closed_ = false;
};

bool HasHead(const std::string& bytes) { return ws::HeadLength(bytes) > 0; }

// A raw client through the opening handshake, its 101 read.
std::unique_ptr<RawSocket> Opened(int port) {
  auto raw = std::make_unique<RawSocket>(port);
  raw->Write(Opening());
  EXPECT_EQ(raw->ReadUntil(HasHead).rfind("HTTP/1.1 101 ", 0), 0u);
  return raw;
}

net::PeerSettings WebSocketServer(int maxConnections = 4) {
  net::PeerSettings s = Settings();
  s.webSocketPort = 0;
  s.allowedOrigins = {"http://127.0.0.1:8000"};
  s.maxConnections = maxConnections;
  s.maxMessageBytes = 1000;
  return s;
}

TEST(WebSocketHandshakeTest, TheAcceptKeyAnswersTheClientsKey) {
  EXPECT_EQ(ws::AcceptKey(kKey), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketHandshakeTest, RequestsThatOpenNoWebSocketAreRefusedWithTheirStatus) {
  const std::string base = "Host: h\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\nSec-WebSocket-Version: 13\r\n";
  const struct {
    std::string head;
    int status;
  } cases[] = {
      {"POST / HTTP/1.1\r\n" + base + "Sec-WebSocket-Key: " + kKey + "\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\n" + base + "Sec-WebSocket-Key: " + kKey + "\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
           std::string(kKey) + "\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 8\r\n"
       "Sec-WebSocket-Key: " + std::string(kKey) + "\r\n\r\n", 426},
      {"GET / HTTP/1.1\r\n" + base + "Sec-WebSocket-Key: short==\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n" + base + "\r\n", 400},
      {"GET / HTTP/1.1\r\n" + base + "no colon here\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    ws::Refusal refusal;
    EXPECT_FALSE(ws::ParseUpgradeRequest(c.head, &refusal)) << c.head;
    EXPECT_EQ(refusal.status, c.status) << c.head;
  }
  ws::Refusal refusal;
  auto ok = ws::ParseUpgradeRequest("GET /x HTTP/1.1\r\n" + base + "Sec-WebSocket-Key: " + kKey +
                                        "\r\nOrigin: http://a\r\nSec-WebSocket-Protocol: one, Dravo-Test\r\n\r\n",
                                    &refusal);
  ASSERT_TRUE(ok) << refusal.reason;
  EXPECT_EQ(ok->origin, "http://a");
  EXPECT_EQ(ok->protocols, (std::vector<std::string>{"one", "Dravo-Test"}));
}

TEST(WebSocketHandshakeTest, OriginsAreCheckedWhenABrowserSendsOne) {
  const std::vector<std::string> allowed = {"https://play.example", "http://127.0.0.1:8000/"};
  EXPECT_TRUE(ws::OriginAllowed("", allowed));
  EXPECT_TRUE(ws::OriginAllowed("https://play.example", allowed));
  EXPECT_TRUE(ws::OriginAllowed("HTTPS://PLAY.EXAMPLE", allowed));
  EXPECT_TRUE(ws::OriginAllowed("http://127.0.0.1:8000", allowed));
  EXPECT_FALSE(ws::OriginAllowed("https://play.example.evil", allowed));
  EXPECT_FALSE(ws::OriginAllowed("http://127.0.0.1:8001", allowed));
  EXPECT_FALSE(ws::OriginAllowed("null", allowed));
  EXPECT_FALSE(ws::OriginAllowed("https://play.example", {}));
  EXPECT_TRUE(ws::OriginAllowed("https://anywhere", {"*"}));
}

// One server, a UDP client and a WebSocket client: both open, their messages reach the one
// queue in order, each gets its answers, and the reasons of closing reach the other side both
// ways.
TEST(WebSocketTest, AWebSocketAndAUdpClientShareTheServersQueueAndReasons) {
  net::Server server(WebSocketServer());
  net::Client udp(Settings()), web(Settings());
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  ASSERT_TRUE(udp.Start(&error) && web.Start(&error)) << error;
  ASSERT_GT(server.webSocketPort(), 0);
  std::vector<Received> serverLog, udpLog, webLog;
  net::Connection toUdpServer = udp.Connect("127.0.0.1", server.port());
  net::Connection toWebServer = web.Connect("ws://127.0.0.1", server.webSocketPort());
  ASSERT_TRUE(ReadUntil(udp, udpLog, [&] { return FindStatus(udpLog, ConnectionStatus::Connected); }));
  ASSERT_TRUE(ReadUntil(web, webLog, [&] { return FindStatus(webLog, ConnectionStatus::Connected); }));
  ASSERT_TRUE(ReadUntil(server, serverLog, [&] { return Count(serverLog, MessageKind::StatusChanged, ConnectionStatus::Connected) == 2; }));
  EXPECT_EQ(server.ConnectionsCount(), 2);

  // Sizes on both sides of the frame header's 125 and 65535 byte steps.
  auto numbered = [](const char* from, int i) {
    net::MessageWriter m;
    m.WriteString(from);
    m.WriteInt32(i);
    m.WriteString(std::string(static_cast<std::size_t>(i % 5) * 150, 'w'));
    return m;
  };
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(toWebServer.Send(numbered("web", i), i % 3 != 0));
    ASSERT_TRUE(toUdpServer.Send(numbered("udp", i)));
  }
  web.Flush();
  ASSERT_TRUE(ReadUntil(server, serverLog, [&] { return Count(serverLog, MessageKind::Data) == 200; }));
  std::map<std::string, std::vector<int>> numbers;
  std::map<std::string, net::Connection> sides;
  for (const Received& r : serverLog) {
    if (r.kind != MessageKind::Data) continue;
    net::MessageReader in(r.bytes);
    const std::string from = in.ReadString();
    numbers[from].push_back(in.ReadInt32());
    EXPECT_EQ(in.ReadString().size(), static_cast<std::size_t>(numbers[from].back() % 5) * 150);
    if (sides.count(from)) {
      EXPECT_EQ(sides[from], r.connection) << "one connection per client";
    }
    sides[from] = r.connection;
  }
  std::vector<int> inOrder(100);
  std::iota(inOrder.begin(), inOrder.end(), 0);
  EXPECT_EQ(numbers["web"], inOrder);
  EXPECT_EQ(numbers["udp"], inOrder);
  EXPECT_NE(sides["web"], sides["udp"]);
  EXPECT_EQ(sides["web"].remoteAddress(), "127.0.0.1");

  // Answers go back over the transport each came by, then the reasons: the server closes the
  // WebSocket client, and the UDP client closes itself.
  ASSERT_TRUE(sides["web"].Send(numbered("server", 7)));
  sides["web"].Disconnect("matched");
  toUdpServer.Disconnect("bye");
  ASSERT_TRUE(ReadUntil(web, webLog, [&] { return FindStatus(webLog, ConnectionStatus::Disconnected); }));
  EXPECT_EQ(Count(webLog, MessageKind::Data), 1) << "what was sent before the close arrives before it";
  EXPECT_EQ(FindStatus(webLog, ConnectionStatus::Disconnected)->reason, "matched");
  ASSERT_TRUE(ReadUntil(server, serverLog, [&] { return Count(serverLog, MessageKind::StatusChanged, ConnectionStatus::Disconnected) == 2; }));
  for (const Received& r : serverLog)
    if (r.kind == MessageKind::StatusChanged && r.status == ConnectionStatus::Disconnected) {
      EXPECT_EQ(r.reason, r.connection == sides["web"] ? "matched" : "bye");
    }
  EXPECT_EQ(server.ConnectionsCount(), 0);
  EXPECT_EQ(web.ConnectionsCount(), 0);
}

// Openings the server turns away get an HTTP answer whose body says why; the game's own client
// reports that reason, as on UDP.
TEST(WebSocketTest, RefusedOpeningsAreAnsweredWithTheirStatusAndReason) {
  net::Server server(WebSocketServer(1));
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const struct {
    std::string request, status, body;
  } cases[] = {
      {Opening("Origin: http://evil.example\r\nSec-WebSocket-Protocol: Dravo-Test\r\n"), "403", "origin not allowed"},
      {Opening("Sec-WebSocket-Protocol: Other-App\r\n"), "400", "wrong application identifier"},
      {Opening(""), "400", "wrong application identifier"},
      {Opening("Sec-WebSocket-Protocol: Dravo-Test\r\n", "12"), "426", "version 13"},
      {"hello\r\n\r\n", "400", "not a WebSocket opening"},
      {"GET / HTTP/1.1\r\nX: " + std::string(9000, 'x'), "400", "too large"},
  };
  for (const auto& c : cases) {
    RawSocket raw(server.webSocketPort());
    raw.Write(c.request);
    const std::string& answer = raw.ReadToClose();
    EXPECT_EQ(answer.rfind("HTTP/1.1 " + c.status + " ", 0), 0u) << answer;
    EXPECT_NE(answer.find(c.body), std::string::npos) << answer;
  }
  EXPECT_EQ(server.stats().refusedOrigin, 1u);
  EXPECT_EQ(server.stats().refusedWrongApp, 2u);
  EXPECT_EQ(server.ConnectionsCount(), 0);

  // The allowed origin opens; the server is then full (one connection), and says so.
  RawSocket page(server.webSocketPort());
  page.Write(Opening("Origin: http://127.0.0.1:8000\r\nSec-WebSocket-Protocol: Dravo-Test\r\n"));
  EXPECT_EQ(page.ReadUntil(HasHead).rfind("HTTP/1.1 101 ", 0), 0u);
  net::Client other(Settings("Other-App")), late(Settings());
  ASSERT_TRUE(other.Start(&error) && late.Start(&error)) << error;
  std::vector<Received> otherLog, lateLog;
  other.Connect("ws://127.0.0.1", server.webSocketPort());
  late.Connect("ws://127.0.0.1", server.webSocketPort());
  ASSERT_TRUE(ReadUntil(other, otherLog, [&] { return FindStatus(otherLog, ConnectionStatus::Disconnected); }));
  ASSERT_TRUE(ReadUntil(late, lateLog, [&] { return FindStatus(lateLog, ConnectionStatus::Disconnected); }));
  EXPECT_EQ(FindStatus(otherLog, ConnectionStatus::Disconnected)->reason, net::reasons::kWrongApp);
  EXPECT_EQ(FindStatus(lateLog, ConnectionStatus::Disconnected)->reason, net::reasons::kServerFull);
  EXPECT_FALSE(FindStatus(lateLog, ConnectionStatus::Connected));
}

// Connection attempts past an address's allowance are closed before any handshake.
TEST(WebSocketTest, AttemptsPastTheAddressAllowanceAreClosedUnanswered) {
  net::PeerSettings settings = WebSocketServer();
  settings.connectsPerSecondPerAddress = 0.01;
  settings.connectBurstPerAddress = 2;
  net::Server server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  auto first = Opened(server.webSocketPort()), second = Opened(server.webSocketPort());
  RawSocket third(server.webSocketPort());
  third.Write(Opening());
  EXPECT_EQ(third.ReadToClose(), "");
  EXPECT_TRUE(third.closed());
  EXPECT_EQ(server.stats().droppedConnectRequests, 1u);
}

// What a client may not send: each fault closes its connection with the fault's close code, and
// the server's reader sees that connection close with the reason. Fragments within the cap
// arrive as one message, and pings are answered.
TEST(WebSocketTest, FrameFaultsCloseTheConnectionWithTheirCode) {
  net::Server server(WebSocketServer());
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const struct {
    const char* what;
    std::string frames;
    int code;
    const char* reason;
  } cases[] = {
      {"an unmasked frame", Frame(0x2, "hi", false), 1002, "protocol error"},
      {"a text frame", Frame(0x1, "hi"), 1003, "binary frames only"},
      {"a frame over the cap", Frame(0x2, std::string(1001, 'x')), 1009, "message too large"},
      {"fragments over the cap", Frame(0x2, std::string(400, 'x'), true, false) + Frame(0x0, std::string(400, 'x'), true, false) +
                                     Frame(0x0, std::string(400, 'x')), 1009, "message too large"},
      {"a continuation with nothing to continue", Frame(0x0, "x"), 1002, "protocol error"},
      {"an unknown opcode", Frame(0x3, "x"), 1002, "protocol error"},
  };
  for (const auto& c : cases) {
    auto raw = Opened(server.webSocketPort());
    std::vector<Received> log;
    ASSERT_TRUE(ReadUntil(server, log, [&] { return FindStatus(log, ConnectionStatus::Connected); })) << c.what;
    raw->Write(c.frames);
    EXPECT_EQ(CloseCode(FramesIn(raw->ReadToClose())), c.code) << c.what;
    ASSERT_TRUE(ReadUntil(server, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); })) << c.what;
    EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, c.reason) << c.what;
    EXPECT_EQ(Count(log, MessageKind::Data), 0) << c.what;
  }
  EXPECT_EQ(server.stats().droppedOversized, 2u);
  EXPECT_EQ(server.stats().droppedMalformed, 4u);

  auto raw = Opened(server.webSocketPort());
  raw->Write(Frame(0x2, std::string(300, 'a'), true, false) + Frame(0x9, "abc") + Frame(0x0, std::string(300, 'b'), true, false) +
             Frame(0x0, std::string(300, 'c')));
  std::vector<Received> log;
  ASSERT_TRUE(ReadUntil(server, log, [&] { return Count(log, MessageKind::Data) == 1; }));
  const auto& bytes = std::find_if(log.begin(), log.end(), [](auto& r) { return r.kind == MessageKind::Data; })->bytes;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(300, 'a') + std::string(300, 'b') + std::string(300, 'c'));
  auto frames = FramesIn(raw->ReadUntil([](const std::string& in) { return !FramesIn(in).empty(); }));
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].opcode, 0xA);
  EXPECT_EQ(frames[0].payload, "abc");
}

// A client that goes silent is timed out after it stops answering the server's pings, and one
// that never finishes its handshake is let go after the same time.
TEST(WebSocketTest, SilenceEndsAConnectionAndAnUnfinishedHandshake) {
  net::PeerSettings settings = WebSocketServer();
  settings.connectionTimeoutSeconds = 1;
  settings.pingIntervalSeconds = 0.2;
  net::Server server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  auto silent = Opened(server.webSocketPort());
  RawSocket halfway(server.webSocketPort());
  halfway.Write("GET / HTTP/1.1\r\nHost: x\r\n");
  std::vector<Received> log;
  ASSERT_TRUE(ReadUntil(server, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); }));
  EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, net::reasons::kTimedOut);
  const auto frames = FramesIn(silent->ReadToClose());
  EXPECT_TRUE(silent->closed());
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](auto& f) { return f.opcode == 0x9; })) << "pinged while silent";
  halfway.ReadToClose();
  EXPECT_TRUE(halfway.closed());
}

// A client whose socket goes without a close frame (its link dropped) is reported at once as a
// link that timed out, the reason the room service holds the seat for and its client resumes on;
// the server's own minute-long time-out plays no part.
TEST(WebSocketTest, ASocketGoneWithoutACloseFrameIsALostLink) {
  net::PeerSettings settings = WebSocketServer();
  settings.connectionTimeoutSeconds = 60;
  net::Server server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  std::vector<Received> log;
  {
    auto gone = Opened(server.webSocketPort());
    ASSERT_TRUE(ReadUntil(server, log, [&] { return FindStatus(log, ConnectionStatus::Connected); }));
  }
  ASSERT_TRUE(ReadUntil(server, log, [&] { return FindStatus(log, ConnectionStatus::Disconnected); }));
  EXPECT_EQ(FindStatus(log, ConnectionStatus::Disconnected)->reason, net::reasons::kTimedOut);
}

}  // namespace
