#pragma once
// Internal to platform/net: the WebSocket links of one client or server, and a server's TCP
// listener. A server turns away connection attempts past a per-address allowance before they
// cost a handshake, and gives up the oldest unfinished handshakes when too many wait, as its
// UDP side does. Not thread-safe: its owner's lock guards it.
#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/TokenBuckets.h"
#include "platform/net/WebSocketLink.h"

namespace net::detail {

class WebSocketHost {
 public:
  // `connectsPerSecond` and `burst`: the allowance of new connections per source address (0:
  // none).
  WebSocketHost(WebSocketOptions options, double connectsPerSecond, int burst);
  ~WebSocketHost();
  WebSocketHost(const WebSocketHost&) = delete;
  WebSocketHost& operator=(const WebSocketHost&) = delete;

  // Listens on TCP address:port (port 0: a free one). False and `error` when it cannot.
  bool Listen(const std::string& address, int port, std::string* error);
  int port() const { return port_; }

  // A client's link to ipv4:port (host byte order); none and `error` when no socket opens.
  WebSocketLink* Connect(std::uint32_t ipv4, int port, std::string* error);

  // The sockets to wait on, appended to `fds`.
  void AddPollFds(std::vector<pollfd>& fds) const;
  // Accepts what waits, services every link (arrivals, sends, timers) and forgets closed ones.
  void Service(WebSocketEvents& events);
  // Sends what every link holds back.
  void Flush();
  // The connections the links carry, appended to `states`.
  void CollectStates(std::vector<std::shared_ptr<ConnectionState>>& states) const;

  std::uint64_t droppedConnects() const { return droppedConnects_; }
  std::uint64_t abandonedHandshakes() const { return abandoned_; }

 private:
  void Accept(WebSocketLink::Clock::time_point now);
  void GiveUpOldHandshakes(WebSocketLink::Clock::time_point now);

  const WebSocketOptions options_;
  const bool limited_;
  TokenBuckets<std::uint32_t> allowance_;
  int listenFd_ = -1;
  int port_ = 0;
  std::vector<std::unique_ptr<WebSocketLink>> links_;
  std::vector<pollfd> fds_;  // scratch of Service: the listener, then each link
  std::int64_t nextPruneMs_ = 0;
  std::uint64_t droppedConnects_ = 0, abandoned_ = 0;
};

}  // namespace net::detail
