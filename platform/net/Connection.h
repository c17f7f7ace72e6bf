#pragma once
// One connection of a client or server: a small shared handle that stays safe to hold after the
// connection closes or its client or server goes away (its calls then do nothing and report
// Disconnected). Safe from any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/ConnectionStatus.h"

namespace net {

class MessageWriter;
namespace detail {
struct ConnectionState;
class PeerCore;
}

class Connection {
 public:
  Connection() = default;

  ConnectionStatus status() const;
  // Sends the message reliable and ordered. With `flush` (the default) it leaves at once; else
  // it waits for the next flush or service pass, so a burst of sends goes out in fewer
  // datagrams. False when the connection is not open or the message is larger than the
  // settings allow.
  bool Send(const MessageWriter& message, bool flush = true) const;
  // Closes the connection; `reason` reaches the other side after everything sent before it.
  // Both sides then get a Disconnected status change with `reason`. Does nothing on a
  // connection already closing or closed.
  void Disconnect(std::string_view reason) const;

  // Distinct for every connection a process makes or accepts; 0 for an empty handle.
  std::uint64_t id() const;
  // The other side's IPv4 address (host byte order) and port, and the address as text.
  std::uint32_t remoteIPv4() const;
  int remotePort() const;
  std::string remoteAddress() const;
  // True for a connection over WebSocket (a browser's), false over UDP.
  bool overWebSocket() const;
  // Mean round trip of reliable messages and their acknowledgements, in milliseconds; 0 when closed.
  std::uint32_t roundTripMs() const;
  // Milliseconds since the other side last acknowledged anything (pings included, so a live
  // idle peer stays under about the ping interval plus a round trip); 0 when closed.
  std::uint32_t quietMs() const;

  explicit operator bool() const { return state_ != nullptr; }
  bool operator==(const Connection& other) const { return state_ == other.state_; }

 private:
  friend class detail::PeerCore;
  explicit Connection(std::shared_ptr<detail::ConnectionState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::ConnectionState> state_;
};

}  // namespace net
