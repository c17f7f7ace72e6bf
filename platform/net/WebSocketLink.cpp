/*
 * Runs one WebSocket connection over its own TCP socket, as client or server, from connecting
 * through the opening handshake and framed messages to the close. The owner calls Service on each
 * poll pass; it moves the phase forward, hands arrived bytes to wslay, writes what waits and then
 * checks timers and loss. Outgoing bytes, handshake and frames alike, pass through one buffer,
 * out_, so they leave in order. Failures found while reading or writing merely raise lost_;
 * CheckClosed turns that into an end, so Closed is reported from inside a Service pass. The owner
 * must therefore keep servicing a link until its phase is Closed.
 */
#include "platform/net/WebSocketLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wslay/wslay.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/net/ConnectionStatus.h"
#include "platform/net/MessageReader.h"
#include "platform/net/WebSocketHandshake.h"

namespace net::detail {
namespace {

namespace ws = websocket;

// A close frame's reason: 125 bytes of payload less the two of the code.
constexpr std::size_t kMaxCloseReason = 123;
// How long a closing handshake waits for the other side's answer.
constexpr auto kCloseWait = std::chrono::milliseconds(1000);
// What a link holds for a peer that does not read; past it the link is given up.
constexpr std::size_t kMaxBacklogBytes = 8u << 20;
constexpr std::size_t kReadChunk = 16 * 1024;

// Cuts without splitting a UTF-8 character: if the first byte left out is a continuation byte
// (10xxxxxx), the cut moves back to that character's start. With a two-byte character at bytes 122
// and 123, the cut goes from 123 to 122 and the whole character is dropped.
std::string CutReason(std::string_view reason) {
  std::size_t cut = std::min(reason.size(), kMaxCloseReason);
  while (cut < reason.size() && cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
  return std::string(reason.substr(0, cut));
}

// The fallback text for a close frame that brought no usable reason; 0 stands for a frame without
// a code.
std::string CloseCodeReason(std::uint16_t code) {
  switch (code) {
    case WSLAY_CODE_NORMAL_CLOSURE:
    case 0: return "connection closed";
    case WSLAY_CODE_GOING_AWAY: return "the other side went away";
    case WSLAY_CODE_PROTOCOL_ERROR: return "protocol error";
    case WSLAY_CODE_MESSAGE_TOO_BIG: return "message too large";
    case WSLAY_CODE_UNSUPPORTED_DATA: return "binary frames only";
    default: return "connection closed (code " + std::to_string(code) + ")";
  }
}

// Counts from the steady clock's own epoch, so the value means something to this process alone.
// That is enough for ping stamps, which come back to the link that made them.
std::int64_t SteadyMs(WebSocketLink::Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

// The C callbacks wslay calls; `user` is the link that StartFrames registered. As a friend of the
// link, this struct can reach its private state.
struct WebSocketCallbacks {
  static ssize_t Recv(wslay_event_context_ptr ctx, uint8_t* buf, size_t len, int, void* user) {
    auto& link = *static_cast<WebSocketLink*>(user);
    // These bytes came off the socket before anything recv would return now, so they must go first
    // or the frame stream would be out of order. If wslay asks for fewer bytes than are held, the
    // rest waits for its next call.
    if (!link.in_.empty()) {  // what came in behind the handshake
      std::size_t n = std::min(len, link.in_.size());
      std::memcpy(buf, link.in_.data(), n);
      link.in_.erase(0, n);
      return static_cast<ssize_t>(n);
    }
    ssize_t n = recv(link.fd_, buf, len, MSG_DONTWAIT);
    if (n > 0) {
      link.lastHeard_ = WebSocketLink::Clock::now();
      return n;
    }
    // errno counts only when n is negative; n == 0 is the other side's end of stream and falls to
    // the branch below.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      wslay_event_set_error(ctx, WSLAY_ERR_WOULDBLOCK);
    } else {
      link.lost_ = true;  // closed without a close frame, or reset
      wslay_event_set_error(ctx, WSLAY_ERR_CALLBACK_FAILURE);
    }
    return -1;
  }

  static ssize_t Send(wslay_event_context_ptr ctx, const uint8_t* data, size_t len, int, void* user) {
    auto& link = *static_cast<WebSocketLink*>(user);
    // Frames gather in the link's buffer and leave in as few writes as the socket takes.
    if (link.out_.size() >= kMaxBacklogBytes) {
      // wslay keeps the frame and offers it again later. The size is tested before appending, so
      // out_ may pass the limit by one chunk.
      wslay_event_set_error(ctx, WSLAY_ERR_WOULDBLOCK);
      return -1;
    }
    link.out_.append(reinterpret_cast<const char*>(data), len);
    return static_cast<ssize_t>(len);
  }

  // The protocol requires a client to mask its frames with unpredictable keys. A short or failed
  // read returns -1, which fails the send and so marks the link lost.
  static int Mask(wslay_event_context_ptr, uint8_t* buf, size_t len, void*) {
    return getrandom(buf, len, 0) == static_cast<ssize_t>(len) ? 0 : -1;
  }

  static void Message(wslay_event_context_ptr ctx, const wslay_event_on_msg_recv_arg* arg, void* user) {
    auto& link = *static_cast<WebSocketLink*>(user);
    switch (arg->opcode) {
      case WSLAY_BINARY_FRAME:
        // Data that still arrives after our own close has begun is dropped, as the phase is then
        // Closing.
        if (link.phase_ == WebSocketLink::Phase::Open && link.events_) link.events_->Received(link, arg->msg, arg->msg_length);
        break;
      case WSLAY_TEXT_FRAME:
        link.fault_ = WebSocketLink::Fault::Malformed;
        link.reason_ = "binary frames only";
        // 18 is the byte length of the text. With reading shut down, no later message is
        // delivered, and the fault set above lets CheckClosed end the link once this close is
        // written, without awaiting an answer.
        wslay_event_queue_close(ctx, WSLAY_CODE_UNSUPPORTED_DATA, reinterpret_cast<const uint8_t*>("binary frames only"), 18);
        wslay_event_shutdown_read(ctx);
        break;
      case WSLAY_PONG:
        // Our pings carry an 8-byte send time, which the pong echoes; a pong of another length is
        // not an answer to one.
        if (arg->msg_length == 8) {
          std::int64_t sent = 0;
          std::memcpy(&sent, arg->msg, 8);
          std::int64_t rtt = SteadyMs(WebSocketLink::Clock::now()) - sent;
          // Stamps from the future or ten minutes old are ignored, as the peer controls these
          // bytes. The first sample is taken whole, then each new one weighs a quarter: an average
          // of 40 ms and a sample of 80 give (3 * 40 + 80) / 4 = 50.
          if (rtt >= 0 && rtt < 600'000)
            link.roundTripMs_ = link.roundTripMs_ == 0 ? static_cast<std::uint32_t>(rtt)
                                                       : static_cast<std::uint32_t>((3 * link.roundTripMs_ + rtt) / 4);
        }
        break;
      case WSLAY_CONNECTION_CLOSE: {
        std::string text;
        // The first two bytes of the payload are the status code; the text follows them.
        if (arg->msg_length > 2) {
          std::span<const std::uint8_t> bytes(arg->msg + 2, arg->msg_length - 2);
          if (IsValidUtf8(bytes)) text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        // A reason already known, from a local close or a fault, is kept over the peer's.
        if (link.reason_.empty()) link.reason_ = text.empty() ? CloseCodeReason(arg->status_code) : text;
        break;
      }
      default: break;
    }
  }
};

// `options` is held by reference, so the owner must keep it alive as long as the link. lastHeard_
// starts at started_, which is why started_ is declared before it.
WebSocketLink::WebSocketLink(int fd, std::uint32_t ipv4, int port, bool server, const WebSocketOptions& options)
    : fd_(fd), ipv4_(ipv4), port_(port), server_(server), options_(options),
      phase_(server ? Phase::Handshake : Phase::Connecting), started_(Clock::now()), lastHeard_(started_) {}

// Reports nothing to the owner. After End fd_ is -1, so the descriptor is not closed twice.
WebSocketLink::~WebSocketLink() {
  if (ctx_) wslay_event_context_free(ctx_);
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<WebSocketLink> WebSocketLink::Accepted(int fd, std::uint32_t ipv4, int port, const WebSocketOptions& options) {
  int one = 1;
  // Without this, Nagle's algorithm could hold back small messages until earlier ones are
  // acknowledged.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return std::unique_ptr<WebSocketLink>(new WebSocketLink(fd, ipv4, port, true, options));
}

// Null is returned just when no socket can be created. A connect that fails at once still yields a
// link, marked lost, and its first Service reports it closed with kNoAnswer, the same way as a
// later failure.
std::unique_ptr<WebSocketLink> WebSocketLink::Connect(std::uint32_t ipv4, int port, const WebSocketOptions& options,
                                                      std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("cannot open a TCP socket: ") + std::strerror(errno);
    return nullptr;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(ipv4);
  auto link = std::unique_ptr<WebSocketLink>(new WebSocketLink(fd, ipv4, port, false, options));
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) link->lost_ = true;
  unsigned char key[16];
  if (getrandom(key, sizeof key, 0) != static_cast<ssize_t>(sizeof key)) link->lost_ = true;
  link->key_ = ws::Base64(key, sizeof key);
  return link;
}

// A non-blocking connect signals its outcome as writability. Afterwards POLLOUT is asked for just
// while something waits, since an idle socket is nearly always writable and poll would return at
// once each time.
short WebSocketLink::pollEvents() const {
  if (phase_ == Phase::Closed) return 0;
  if (phase_ == Phase::Connecting) return POLLOUT;
  bool writing = !out_.empty() || (ctx_ && wslay_event_want_write(ctx_));
  return static_cast<short>(POLLIN | (writing ? POLLOUT : 0));
}

std::uint32_t WebSocketLink::quietMs(Clock::time_point now) const {
  if (phase_ == Phase::Closed) return 0;
  // Recv reads the clock itself, so lastHeard_ can be later than the caller's `now`: 1000 against
  // 1003 gives -3, clamped to 0 instead of wrapping to a huge unsigned value.
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, SteadyMs(now) - SteadyMs(lastHeard_)));
}

// The steps run in phase order, so one pass can finish the handshake and also handle frames that
// came in behind it. WriteOut comes before CheckClosed, which needs to know whether out_ has
// drained. Event handlers must not destroy the link, as the steps after them still use it.
void WebSocketLink::Service(short revents, Clock::time_point now, WebSocketEvents& events) {
  if (phase_ == Phase::Closed) return;
  events_ = &events;
  if (phase_ == Phase::Connecting && (revents & (POLLOUT | POLLERR | POLLHUP))) FinishConnecting(now);
  if (phase_ == Phase::Handshake && (revents & (POLLIN | POLLERR | POLLHUP))) ReadHandshake(now);
  if ((phase_ == Phase::Open || phase_ == Phase::Closing) && ctx_) Exchange((revents & (POLLIN | POLLERR | POLLHUP)) || !in_.empty());
  WriteOut();
  CheckTimers(now);
  CheckClosed(now);
  events_ = nullptr;
}

void WebSocketLink::FinishConnecting(Clock::time_point now) {
  int error = 0;
  socklen_t length = sizeof error;
  // Writability also follows a failed connect; SO_ERROR tells the two apart.
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    lost_ = true;
    return;
  }
  phase_ = Phase::Handshake;
  char host[INET_ADDRSTRLEN] = {};
  in_addr addr{htonl(ipv4_)};
  inet_ntop(AF_INET, &addr, host, sizeof host);
  out_ += ws::ClientRequest(host, port_, key_, options_.protocol);
  lastHeard_ = now;
}

void WebSocketLink::ReadHandshake(Clock::time_point now) {
  char buf[4096];
  for (;;) {
    ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      in_.append(buf, static_cast<std::size_t>(n));
      if (in_.size() > ws::kMaxHeadBytes + answerBodyBytes_ + sizeof buf) break;
      continue;
    }
    // The bytes read so far are still parsed below, so an answer followed at once by the end of
    // the connection is not wasted.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) lost_ = true;
    break;
  }
  if (answerBodyBytes_ > 0 || !refusedReason_.empty()) {
    // A client reading the body of a refusal: its reason.
    if (in_.size() >= answerBodyBytes_ || lost_) {
      // If the connection ended early, the part of the body that arrived is used. An empty or
      // invalid body leaves the reason taken from the answer's head.
      std::string body = in_.substr(0, answerBodyBytes_);
      while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
      if (!body.empty() && IsValidUtf8({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}))
        refusedReason_ = CutReason(body);
      lost_ = false;
      End(refusedReason_);
    }
    return;
  }
  std::size_t head = ws::HeadLength(in_);
  if (head == 0) {
    if (in_.size() > ws::kMaxHeadBytes) Refuse(400, "the opening request is too large", Fault::Malformed);
    return;
  }
  std::string headText = in_.substr(0, head);
  // What follows the head stays in in_: a refusal's body, or the first frames, which Recv hands to
  // wslay.
  in_.erase(0, head);
  if (server_) ReadServerHandshake(headText);
  else ReadClientHandshake(headText, now);
}

// The owner is asked last, so Admit sees just requests that passed the format, origin and protocol
// checks.
void WebSocketLink::ReadServerHandshake(std::string_view head) {
  ws::Refusal refusal;
  auto request = ws::ParseUpgradeRequest(head, &refusal);
  if (!request) return Refuse(refusal.status, refusal.reason, Fault::Malformed);
  if (!ws::OriginAllowed(request->origin, options_.allowedOrigins))
    return Refuse(403, "origin not allowed", Fault::Origin);
  if (std::find(request->protocols.begin(), request->protocols.end(), options_.protocol) == request->protocols.end())
    return Refuse(400, reasons::kWrongApp, Fault::WrongApp);
  if (std::string why = events_->Admit(*this); !why.empty()) return Refuse(503, why, Fault::Refused);
  // Queued before Opened runs, so messages the owner sends from there follow the response in out_.
  // Should StartFrames fail, End clears out_ and the acceptance is not sent.
  out_ += ws::AcceptResponse(*request, options_.protocol);
  if (!StartFrames()) return;
  phase_ = Phase::Open;
  events_->Opened(*this);
}

void WebSocketLink::ReadClientHandshake(std::string_view head, Clock::time_point now) {
  ws::Answer answer = ws::ReadAnswerHead(head, key_, options_.protocol);
  if (!answer.accepted) {
    // Also marks, for ReadHandshake, that a refusal is being read and no further head is expected.
    refusedReason_ = answer.reason;
    answerBodyBytes_ = answer.bodyBytes;
    if (answerBodyBytes_ == 0) return End(refusedReason_);
    return ReadHandshake(now);  // the body may be in already
  }
  if (!StartFrames()) return;
  phase_ = Phase::Open;
  events_->Opened(*this);
}

// Hands wslay the link's own address, so the link must not move while ctx_ exists.
bool WebSocketLink::StartFrames() {
  wslay_event_callbacks callbacks{};
  callbacks.recv_callback = WebSocketCallbacks::Recv;
  callbacks.send_callback = WebSocketCallbacks::Send;
  callbacks.genmask_callback = WebSocketCallbacks::Mask;
  callbacks.on_msg_recv_callback = WebSocketCallbacks::Message;
  int r = server_ ? wslay_event_context_server_init(&ctx_, &callbacks, this)
                  : wslay_event_context_client_init(&ctx_, &callbacks, this);
  if (r != 0) {
    ctx_ = nullptr;
    End("out of memory");
    return false;
  }
  // A message over the cap closes the link with "message too large": reassembled fragments
  // count whole, so fragmenting it does not get it past.
  wslay_event_config_set_max_recv_msg_length(ctx_, options_.maxMessageBytes);
  nextPing_ = Clock::now() + options_.pingInterval;
  return true;
}

// The response gets one attempt at the socket; End discards whatever the socket did not take.
void WebSocketLink::Refuse(int status, std::string reason, Fault fault) {
  fault_ = fault;
  out_ += ws::RefusalResponse({status, reason});
  WriteOut();
  End(std::move(reason));
}

void WebSocketLink::Exchange(bool readable) {
  // A read that fails once the peer's close frame is in is the normal end of a connection and not
  // a loss.
  if (readable && wslay_event_get_read_enabled(ctx_) && wslay_event_recv(ctx_) != 0) lost_ = !wslay_event_get_close_received(ctx_);
  SendFrames();
  // A peer that sends (pings, say) and never reads would have its answers pile up here.
  if (wslay_event_get_queued_msg_length(ctx_) + out_.size() > kMaxBacklogBytes) lost_ = true;
  // The tests leave out the other causes of stopped reading: the peer's close, a text frame, which
  // has already set fault_, and a local close.
  if (!wslay_event_get_read_enabled(ctx_) && !wslay_event_get_close_received(ctx_) && wslay_event_get_close_sent(ctx_) &&
      fault_ == Fault::None && !closedLocally_ && !lost_) {
    // wslay stopped reading on a protocol fault and sent its close: say which.
    std::uint16_t code = wslay_event_get_status_code_sent(ctx_);
    fault_ = code == WSLAY_CODE_MESSAGE_TOO_BIG ? Fault::Oversized : Fault::Malformed;
    if (reason_.empty()) reason_ = CloseCodeReason(code == 0 ? static_cast<std::uint16_t>(WSLAY_CODE_PROTOCOL_ERROR) : code);
  }
}

void WebSocketLink::SendFrames() {
  if (ctx_ && wslay_event_want_write(ctx_) && wslay_event_send(ctx_) != 0) lost_ = true;
}

// Writes until the socket is full. MSG_NOSIGNAL keeps a write to a closed connection from killing
// the process with SIGPIPE. An error just marks the link lost, so this can be called outside
// Service too.
void WebSocketLink::WriteOut() {
  while (!out_.empty() && fd_ >= 0) {
    ssize_t n = send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    lost_ = true;
    out_.clear();
    return;
  }
}

void WebSocketLink::CheckTimers(Clock::time_point now) {
  if (phase_ == Phase::Closed) return;
  if (phase_ == Phase::Connecting || phase_ == Phase::Handshake) {
    // Measured from the link's creation, so a peer sending its handshake a few bytes at a time
    // gains no extra time.
    if (now - started_ > options_.timeout) {
      fault_ = server_ ? Fault::Malformed : fault_;
      End(server_ ? "the opening handshake did not finish in time" : reasons::kNoAnswer);
    }
    return;
  }
  if (phase_ == Phase::Closing) {
    if (now > closeDeadline_) End(reason_);
    return;
  }
  // Anything received resets lastHeard_, pongs included, so an idle but healthy link stays open as
  // long as pingInterval is well below timeout.
  if (now - lastHeard_ > options_.timeout) {
    End(reasons::kTimedOut);
    return;
  }
  if (now >= nextPing_) {
    std::int64_t stamp = SteadyMs(now);
    wslay_event_msg ping{WSLAY_PING, reinterpret_cast<const std::uint8_t*>(&stamp), sizeof stamp};
    wslay_event_queue_msg(ctx_, &ping);
    // Counted from now and not from the missed due time, so a late pass sends one ping, not a
    // burst: due at 1000 and serviced at 3500, the next is due at 4500.
    nextPing_ = now + options_.pingInterval;
    SendFrames();
    WriteOut();
  }
}

void WebSocketLink::CheckClosed(Clock::time_point now) {
  if (phase_ == Phase::Closed) return;
  if (lost_) {
    // A client whose connection never opened heard nothing from a server.
    return End(phase_ == Phase::Connecting || (phase_ == Phase::Handshake && !server_) ? reasons::kNoAnswer
                                                                                         : reasons::kTimedOut);
  }
  if (!ctx_) return;
  // wslay counts a close as sent once the Send callback took it, which merely puts it in out_;
  // out_ must be empty before the socket has it.
  const bool sentClose = wslay_event_get_close_sent(ctx_) != 0 && out_.empty();
  if (sentClose && (wslay_event_get_close_received(ctx_) || fault_ != Fault::None)) return End(reason_);
  if (phase_ == Phase::Open && wslay_event_get_close_sent(ctx_)) {
    // Our close is out (a fault's): wait a moment for the answer, as for a local close.
    phase_ = Phase::Closing;
    closeDeadline_ = now + kCloseWait;
  }
}

// True means queued, not delivered. Without `flush` the message waits in wslay's queue for Flush
// or the next Service. The backlog is tested before queueing, so one message may go past the
// limit.
bool WebSocketLink::Send(const std::uint8_t* data, std::size_t size, bool flush) {
  if (phase_ != Phase::Open || !ctx_) return false;
  if (wslay_event_get_queued_msg_length(ctx_) + out_.size() > kMaxBacklogBytes) {
    lost_ = true;  // a peer that reads nothing: the next service pass ends it
    return false;
  }
  wslay_event_msg message{WSLAY_BINARY_FRAME, data, size};
  if (wslay_event_queue_msg(ctx_, &message) != 0) return false;
  if (flush) Flush();
  return true;
}

void WebSocketLink::Flush() {
  SendFrames();
  WriteOut();
}

// Before the link is open there is no frame layer to carry a close, so it ends at once. Outside
// Service events_ is null and that end raises no Closed event; the phase shows it. A second call
// keeps the first reason.
void WebSocketLink::Close(std::string_view reason, Clock::time_point now) {
  if (phase_ == Phase::Closed || phase_ == Phase::Closing) return;
  closedLocally_ = true;
  reason_ = CutReason(reason);
  if (phase_ != Phase::Open || !ctx_) return End(reason_);
  wslay_event_queue_close(ctx_, WSLAY_CODE_NORMAL_CLOSURE, reinterpret_cast<const std::uint8_t*>(reason_.data()),
                          reason_.size());
  phase_ = Phase::Closing;
  closeDeadline_ = now + kCloseWait;
  Flush();
}

// The phase changes first, so Closed is reported at most once and a Close called from that handler
// does nothing. A reason given locally wins over how the link happened to end, such as a timeout.
void WebSocketLink::End(std::string reason) {
  if (phase_ == Phase::Closed) return;
  phase_ = Phase::Closed;
  if (fd_ >= 0) {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    fd_ = -1;
  }
  out_.clear();
  if (events_) events_->Closed(*this, closedLocally_ ? reason_ : reason);
}

}  // namespace net::detail
