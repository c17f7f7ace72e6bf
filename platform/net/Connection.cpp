/*
 * Handles share one connection state: some calls answer from it alone, others go through the core,
 * and an empty handle gives a neutral result.
 */
#include "platform/net/Connection.h"

#include <arpa/inet.h>

#include "platform/net/PeerCore.h"

namespace net {

ConnectionStatus Connection::status() const { return state_ ? state_->status.load() : ConnectionStatus::None; }

bool Connection::Send(const MessageWriter& message, bool flush) const {
  if (!state_) return false;
  // The locked pointer keeps the core alive until the call returns.
  auto core = state_->core.lock();
  return core && core->Send(*state_, message, flush);
}

void Connection::Disconnect(std::string_view reason) const {
  if (!state_) return;
  if (auto core = state_->core.lock()) core->Disconnect(*state_, reason);
}

// This and the next three need no core, so they still answer after it has gone.
std::uint64_t Connection::id() const { return state_ ? state_->id : 0; }
bool Connection::overWebSocket() const { return state_ && state_->overWebSocket; }
std::uint32_t Connection::remoteIPv4() const { return state_ ? state_->ipv4 : 0; }
int Connection::remotePort() const { return state_ ? state_->port : 0; }

std::string Connection::remoteAddress() const {
  in_addr addr{htonl(remoteIPv4())};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &addr, text, sizeof text);
  return text;
}

std::uint32_t Connection::roundTripMs() const {
  if (!state_) return 0;
  auto core = state_->core.lock();
  return core ? core->RoundTrip(*state_) : 0;
}

std::uint32_t Connection::quietMs() const {
  if (!state_) return 0;
  auto core = state_->core.lock();
  // A 0 can also mean the core is gone, not that the peer just answered.
  return core ? core->Quiet(*state_) : 0;
}

}  // namespace net
