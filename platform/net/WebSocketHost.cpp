/*
 * Owns a peer's WebSocket links and its listening socket, and moves them all forward in passes
 * that never wait. Service polls the sockets, accepts new connections within each address's
 * allowance, lets every link do its work and report through the events, then removes the closed
 * ones. Links are held by pointer, so the list can grow without moving them; a pointer from
 * Connect is good until the pass that removes its link. Nothing here takes a lock, so callers must
 * not run two calls at once.
 */
#include "platform/net/WebSocketHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace net::detail {
namespace {

// Unfinished handshakes a server holds at once; past it the oldest are given up. A real client
// finishes within a round trip, so only a flood of idle sockets ever reaches it.
constexpr std::size_t kMaxHandshakes = 1024;
constexpr int kAcceptsPerPass = 256;  // so a flood of connections cannot stall the links

// Counts from the clock's own epoch, so the values serve only for comparing with each other.
std::int64_t Ms(WebSocketLink::Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

// The bucket refills per millisecond: 2 connects a second become 0.002 tokens, one token every 500
// ms. If either number is 0, there is no limit at all.
WebSocketHost::WebSocketHost(WebSocketOptions options, double connectsPerSecond, int burst)
    : options_(std::move(options)), limited_(connectsPerSecond > 0 && burst > 0),
      allowance_(connectsPerSecond / 1000.0, burst) {}

WebSocketHost::~WebSocketHost() {
  links_.clear();
  if (listenFd_ >= 0) close(listenFd_);
}

bool WebSocketHost::Listen(const std::string& address, int port, std::string* error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  // Takes a numeric address only; no host name is looked up.
  if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
    *error = "the listen address \"" + address + "\" is not an IPv4 address";
    return false;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int one = 1;
  socklen_t length = sizeof addr;
  // SO_REUSEADDR lets a restarted server bind while old connections on the port still linger.
  // getsockname then writes the real port into addr, which matters when 0 was asked for.
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 511) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    *error = "cannot listen on TCP port " + std::to_string(port) + " for WebSocket: " + std::strerror(errno);
    // Closed after the message is built, because close may change errno.
    if (fd >= 0) close(fd);
    return false;
  }
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  return true;
}

WebSocketLink* WebSocketHost::Connect(std::uint32_t ipv4, int port, std::string* error) {
  auto link = WebSocketLink::Connect(ipv4, port, options_, error);
  if (!link) return nullptr;
  links_.push_back(std::move(link));
  // The host keeps ownership; the caller must not delete the link.
  return links_.back().get();
}

void WebSocketHost::AddPollFds(std::vector<pollfd>& fds) const {
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  for (const auto& link : links_)
    if (link->fd() >= 0) fds.push_back({link->fd(), link->pollEvents(), 0});
}

void WebSocketHost::Service(WebSocketEvents& events) {
  fds_.clear();
  // The listener has slot 0 even when there is none, so link i is found at i + 1. poll skips an
  // entry whose descriptor is negative.
  fds_.push_back({listenFd_, static_cast<short>(listenFd_ >= 0 ? POLLIN : 0), 0});
  for (const auto& link : links_) fds_.push_back({link->fd(), link->pollEvents(), 0});
  // A time-out of 0 only looks at what is ready. A caller that wants to sleep can wait on the
  // descriptors from AddPollFds.
  if (fds_.size() > 1 || listenFd_ >= 0) poll(fds_.data(), fds_.size(), 0);
  const auto now = WebSocketLink::Clock::now();
  // Links accepted below come after the polled ones, with nothing polled for them yet.
  const std::size_t polled = links_.size();
  if (fds_[0].revents & POLLIN) Accept(now);
  for (std::size_t i = 0; i < links_.size(); ++i) {
    // A new link is treated as readable, since its request may have arrived already. With 3 links
    // polled and 2 accepted, links 0 to 2 use slots 1 to 3, and links 3 and 4 get POLLIN.
    short revents = i < polled ? fds_[i + 1].revents : static_cast<short>(POLLIN);
    links_[i]->Service(revents, now, events);
  }
  // Removed after the loop, as erasing inside it would shift the links away from their poll slots.
  std::erase_if(links_, [](const auto& link) { return link->phase() == WebSocketLink::Phase::Closed; });
  if (listenFd_ >= 0) GiveUpOldHandshakes(now);
  // Pruning walks the whole table, so it runs at most once in 10 seconds.
  if (limited_ && Ms(now) >= nextPruneMs_) {
    allowance_.Prune(Ms(now));
    nextPruneMs_ = Ms(now) + 10'000;
  }
}

void WebSocketHost::Accept(WebSocketLink::Clock::time_point now) {
  for (int i = 0; i < kAcceptsPerPass; ++i) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Usually means that no connection is left waiting. Those beyond this pass's limit stay in the
    // system's queue for the next one.
    if (fd < 0) return;
    const std::uint32_t ipv4 = ntohl(from.sin_addr.s_addr);
    // Checked before a link exists, so a refused connection costs no more than its accept and
    // close, though it still uses up one turn of the loop.
    if (limited_ && !allowance_.Allow(ipv4, Ms(now))) {
      ++droppedConnects_;
      close(fd);
      continue;
    }
    links_.push_back(WebSocketLink::Accepted(fd, ipv4, ntohs(from.sin_port), options_));
  }
}

// Looks only at a server's unfinished handshakes, so open links are not touched. They have no
// connection state yet, so no event is sent and the count in abandoned_ is their only trace.
void WebSocketHost::GiveUpOldHandshakes(WebSocketLink::Clock::time_point now) {
  std::vector<WebSocketLink*> waiting;
  for (const auto& link : links_)
    if (link->server() && link->phase() == WebSocketLink::Phase::Handshake) waiting.push_back(link.get());
  if (waiting.size() <= kMaxHandshakes) return;
  std::sort(waiting.begin(), waiting.end(), [](auto* a, auto* b) { return a->started() < b->started(); });
  // Closes just the excess, oldest first: with 1030 waiting, i runs from 0 to 5 and 1024 remain.
  for (std::size_t i = 0; i + kMaxHandshakes < waiting.size(); ++i) {
    waiting[i]->Close("the opening handshake waited too long", now);
    ++abandoned_;
  }
  // Service has already done its own removal, so the links closed here need another.
  std::erase_if(links_, [](const auto& link) { return link->phase() == WebSocketLink::Phase::Closed; });
}

// Passes over links without a state, such as a server's unfinished handshakes.
void WebSocketHost::CollectStates(std::vector<std::shared_ptr<ConnectionState>>& states) const {
  for (const auto& link : links_)
    if (link->state) states.push_back(link->state);
}

void WebSocketHost::Flush() {
  for (const auto& link : links_) link->Flush();
}

}  // namespace net::detail
