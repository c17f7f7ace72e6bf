#pragma once
#include <cstdint>

namespace net {

// What a client or server has done since it started, for logs and metrics.
struct NetStats {
  std::uint64_t messagesReceived = 0;  // data messages queued for the reader
  std::uint64_t messagesSent = 0;
  std::uint64_t droppedMalformed = 0;  // packets that were not one of the library's frames
  std::uint64_t droppedOversized = 0;  // data messages over maxMessageBytes
  std::uint64_t droppedQueueFull = 0;  // data messages that found the queue full
  std::uint64_t refusedWrongApp = 0;   // connections refused for their application identifier
  std::uint64_t refusedFull = 0;       // connections refused at maxConnections
  std::uint64_t refusedOrigin = 0;     // WebSocket connections from a browser origin not allowed
  std::uint64_t droppedConnectRequests = 0;  // over the per-address allowance, before a slot was taken
  std::uint64_t abandonedHandshakes = 0;     // given up, oldest first, to keep slots free for new ones
  std::uint64_t connectionsOpened = 0;
  std::uint64_t webSocketsOpened = 0;  // of those, over WebSocket
  std::uint64_t connectionsClosed = 0;
  // A pumped peer's datagrams, after those for one peer in one pass became one; the system
  // calls that sent them.
  std::uint64_t datagramsSent = 0;
  std::uint64_t datagramsMerged = 0;
  std::uint64_t sendCalls = 0;
};

}  // namespace net
