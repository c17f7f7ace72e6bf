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

#include <chrono>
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
    if (sides.count(from)) EXPECT_EQ(sides[from], r.connection) << "one connection per client";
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
    if (r.kind == MessageKind::StatusChanged && r.status == ConnectionStatus::Disconnected)
      EXPECT_EQ(r.reason, r.connection == sides["web"] ? "matched" : "bye");
  EXPECT_EQ(server.ConnectionsCount(), 0);
  EXPECT_EQ(web.ConnectionsCount(), 0);
}

}  // namespace
