#pragma once
#include <cstdint>

namespace net {

// Where a connection stands. The value is the status byte that status-change messages carry.
enum class ConnectionStatus : std::uint8_t {
  None = 0,
  Connecting = 1,     // asked for; the other side has not accepted it yet
  Connected = 2,      // open: messages flow both ways
  Disconnecting = 3,  // closing: what was sent before still arrives
  Disconnected = 4,   // closed; the status change carries the reason
};

enum class MessageKind : std::uint8_t {
  StatusChanged = 0,  // body: status byte, reason string
  Data = 1,           // body: what the other side wrote
};

const char* ToString(ConnectionStatus status);

// Reasons the library itself gives when a connection closes without a reason from either side.
namespace reasons {
inline constexpr const char* kTimedOut = "connection timed out";
inline constexpr const char* kNoAnswer = "no answer from the server";
inline constexpr const char* kWrongApp = "wrong application identifier";
inline constexpr const char* kServerFull = "server full";
inline constexpr const char* kCannotResolve = "cannot resolve the host name";
inline constexpr const char* kShutdown = "shut down";
}  // namespace reasons

}  // namespace net
