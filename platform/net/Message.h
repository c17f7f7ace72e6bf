#pragma once
// An incoming message: a status change of a connection, or data the other side sent. Read its
// fields with reader(), then give it back with Peer::Recycle so its storage serves the next one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Connection.h"
#include "platform/net/ConnectionStatus.h"
#include "platform/net/MessageReader.h"

namespace net {
namespace detail {
class PeerCore;
}

class Message {
 public:
  Message() = default;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  MessageKind kind() const { return kind_; }
  const Connection& connection() const { return connection_; }
  // The fields. A status change holds a byte (the new ConnectionStatus) and a string (the
  // reason, empty unless the connection closed); status() and reason() read them directly.
  MessageReader& reader() { return reader_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  ConnectionStatus status() const { return status_; }
  const std::string& reason() const { return reason_; }

 private:
  friend class detail::PeerCore;
  MessageKind kind_ = MessageKind::Data;
  Connection connection_;
  std::vector<std::uint8_t> bytes_;
  MessageReader reader_;
  ConnectionStatus status_ = ConnectionStatus::None;
  std::string reason_;
};

}  // namespace net
