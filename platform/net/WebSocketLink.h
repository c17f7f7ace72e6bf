#pragma once
// Internal to platform/net: one WebSocket connection over a TCP socket of its own, either side:
// the opening handshake (WebSocketHandshake.h), then one message per binary frame, pings that
// measure the round trip and keep the link alive, and the closing handshake that carries the
// reason. Framing, masking, reassembly of fragments (up to the message cap) and answering pings
// are wslay's. Not thread-safe: its owner's lock guards it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct wslay_event_context;

namespace net::detail {

struct ConnectionState;
class WebSocketLink;

// What links report to their owner, from inside WebSocketLink::Service.
class WebSocketEvents {
 public:
  virtual ~WebSocketEvents() = default;
  // A server's link, its request valid, asks whether it may open: empty to accept, else the
  // reason it is refused with (such as "server full").
  virtual std::string Admit(WebSocketLink& link) = 0;
  virtual void Opened(WebSocketLink& link) = 0;
  virtual void Received(WebSocketLink& link, const std::uint8_t* data, std::size_t size) = 0;
  // The link has closed, its socket with it; `reason` is the other side's, or the link's own.
  virtual void Closed(WebSocketLink& link, const std::string& reason) = 0;
};

struct WebSocketOptions {
  std::string protocol;  // the application identifier, offered and chosen as the subprotocol
  std::vector<std::string> allowedOrigins;  // a server's: the browser origins it accepts
  std::size_t maxMessageBytes = 16 * 1024;
  std::chrono::milliseconds timeout{5000};  // silence (and an unfinished handshake) that ends a link
  std::chrono::milliseconds pingInterval{1000};
};

class WebSocketLink {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Phase { Connecting, Handshake, Open, Closing, Closed };
  // Why a link closed, for the owner's counters.
  enum class Fault { None, Malformed, Oversized, WrongApp, Origin, Refused };

  // A server's link on an accepted (non-blocking) socket, which it then owns.
  static std::unique_ptr<WebSocketLink> Accepted(int fd, std::uint32_t ipv4, int port, const WebSocketOptions& options);
  // A client's link to ipv4:port (host byte order); none and `error` when no socket opens.
  static std::unique_ptr<WebSocketLink> Connect(std::uint32_t ipv4, int port, const WebSocketOptions& options,
                                                std::string* error);
  ~WebSocketLink();
  WebSocketLink(const WebSocketLink&) = delete;
  WebSocketLink& operator=(const WebSocketLink&) = delete;

  int fd() const { return fd_; }
  // What to poll the socket for.
  short pollEvents() const;
  // Takes what arrived (`revents` from a poll, or POLLIN to just try), answers it, sends what
  // waits and checks the timers; events go to `events`.
  void Service(short revents, Clock::time_point now, WebSocketEvents& events);
  // Queues a binary message; with `flush` it leaves at once. False when not open.
  bool Send(const std::uint8_t* data, std::size_t size, bool flush);
  void Flush();
  // Starts the closing handshake with `reason` (cut to what a close frame holds); the link
  // closes when the other side answers, or after a moment without an answer.
  void Close(std::string_view reason, Clock::time_point now);

  Phase phase() const { return phase_; }
  Fault fault() const { return fault_; }
  bool server() const { return server_; }
  std::uint32_t ipv4() const { return ipv4_; }
  int port() const { return port_; }
  std::uint32_t roundTripMs() const { return roundTripMs_; }
  std::uint32_t quietMs(Clock::time_point now) const;
  Clock::time_point started() const { return started_; }

  // The connection this link carries, once open; the owner sets and clears it.
  std::shared_ptr<ConnectionState> state;

 private:
  WebSocketLink(int fd, std::uint32_t ipv4, int port, bool server, const WebSocketOptions& options);
  friend struct WebSocketCallbacks;  // wslay's, in the .cpp

  void ReadHandshake(Clock::time_point now);
  void ReadServerHandshake(std::string_view head);
  void ReadClientHandshake(std::string_view head, Clock::time_point now);
  void FinishConnecting(Clock::time_point now);
  bool StartFrames();
  void Refuse(int status, std::string reason, Fault fault);
  void Exchange(bool readable);
  void CheckTimers(Clock::time_point now);
  void CheckClosed(Clock::time_point now);
  void SendFrames();
  void WriteOut();
  void End(std::string reason);

  int fd_;
  std::uint32_t ipv4_;
  int port_;
  bool server_;
  const WebSocketOptions& options_;
  Phase phase_;
  Fault fault_ = Fault::None;
  wslay_event_context* ctx_ = nullptr;
  WebSocketEvents* events_ = nullptr;  // during Service
  std::string key_;  // a client's Sec-WebSocket-Key
  std::string in_;   // handshake bytes, then what followed them until the frames take it
  std::string out_;  // bytes the socket has not taken yet
  std::size_t answerBodyBytes_ = 0;  // a refusal's body a client still reads
  std::string refusedReason_;
  bool lost_ = false;  // the socket failed or the other side went without closing
  std::string reason_;  // why it closes, once known
  bool closedLocally_ = false;
  Clock::time_point started_, lastHeard_, nextPing_, closeDeadline_;
  std::uint32_t roundTripMs_ = 0;
};

}  // namespace net::detail
