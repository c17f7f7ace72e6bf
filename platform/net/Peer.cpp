/*
 * Gives the public peer, client and server classes their bodies by handing each call to one shared
 * PeerCore, which does the locking and keeps the state.
 */
#include "platform/net/Peer.h"

#include "platform/net/Client.h"
#include "platform/net/PeerCore.h"
#include "platform/net/Server.h"

namespace net {

const char* ToString(ConnectionStatus status) {
  switch (status) {
    case ConnectionStatus::None: return "none";
    case ConnectionStatus::Connecting: return "connecting";
    case ConnectionStatus::Connected: return "connected";
    case ConnectionStatus::Disconnecting: return "disconnecting";
    case ConnectionStatus::Disconnected: return "disconnected";
  }
  return "unknown";
}

// Shared ownership is required: the core hands weak references to its connections and name-lookup
// threads.
Peer::Peer(PeerSettings settings, bool listens)
    : core_(std::make_shared<detail::PeerCore>(std::move(settings), listens)) {}
// Explicit, since a finishing lookup thread may briefly keep the core alive; does nothing after an
// earlier Shutdown.
Peer::~Peer() { core_->Shutdown(reasons::kShutdown); }
bool Peer::Start(std::string* error) { return core_->Start(error); }
void Peer::Shutdown(std::string_view reason) { core_->Shutdown(reason); }
bool Peer::running() const { return core_->running(); }
int Peer::ConnectionsCount() const { return core_->openCount(); }
std::unique_ptr<Message> Peer::ReadMessage() { return core_->Read(); }
// Without ownThread, none can come back before the time-out: pumping stops at the first event,
// even one that queues no message.
std::unique_ptr<Message> Peer::WaitMessage(std::chrono::milliseconds timeout) { return core_->Wait(timeout); }
void Peer::Recycle(std::unique_ptr<Message> message) { core_->Recycle(std::move(message)); }
void Peer::Pump(std::chrono::milliseconds wait) { core_->Pump(wait); }
void Peer::Flush() { core_->Flush(); }
NetStats Peer::stats() const { return core_->stats(); }
const PeerSettings& Peer::settings() const { return core_->settings(); }

// Failure shows as a queued Disconnected status, not here.
Connection Client::Connect(const std::string& host, int port) { return core_->Connect(host, port); }

int Server::port() const { return core_->port(); }
int Server::webSocketPort() const { return core_->webSocketPort(); }
// Includes spares: 10000 connections at 4000 per host need 3, plus 1.
int Server::hostCount() const { return core_->hostCount(); }

}  // namespace net
