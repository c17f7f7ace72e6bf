// The peer core's connections over WebSocket: they share its queue, its connection count and its
// limits with the UDP ones, so a server serves both kinds alike.
#include <poll.h>

#include "platform/net/PeerCore.h"
#include "platform/net/WebSocketHost.h"

namespace net::detail {

// Turns what happens on the host's links into changes of the core's state, counters and queue. The
// host calls these methods from within Service, which ServiceWebSocketsLocked runs, so they touch
// the core's fields without taking a lock for them.
struct PeerCore::WebSockets final : WebSocketEvents {
  PeerCore& core;
  WebSocketHost host;
  int events = 0;  // in the current service pass

  WebSockets(PeerCore& owner, WebSocketOptions options)
      : core(owner), host(std::move(options), owner.settings_.connectsPerSecondPerAddress,
                          owner.settings_.connectBurstPerAddress) {}

  // Returns the reason to refuse, or an empty text when there is none. Both kinds of connection
  // count toward the one limit: with maxConnections 4, three in live_ and one WebSocket make 4 >=
  // 4, and the next is refused.
  std::string Admit(WebSocketLink&) override {
    if (core.shuttingDown_) return reasons::kShutdown;
    if (static_cast<int>(core.live_.size() + core.webSocketLive_) >= core.settings_.maxConnections) {
      ++core.counters_->full;
      return reasons::kServerFull;
    }
    return {};
  }

  void Opened(WebSocketLink& link) override {
    ++events;
    std::shared_ptr<ConnectionState> state = link.state;
    // A client's link already has the state that OpenWebSocketLocked gave it and was counted in
    // webSocketLive_ there, so counting it here too would use up two places.
    if (!state) {  // a server's new connection
      state = core.NewState(nullptr);
      state->overWebSocket = true;
      state->ipv4 = link.ipv4();
      state->port = link.port();
      state->link = &link;
      link.state = state;
      ++core.webSocketLive_;
    }
    state->status = ConnectionStatus::Connected;
    state->accepted = true;
    // Records that open_ includes this connection, so that DisconnectWebSocketLocked takes it out
    // once and no more.
    state->countedOpen = true;
    ++core.open_;
    ++core.counters_->opened;
    ++core.counters_->webSocketsOpened;
    core.PushStatus(state, ConnectionStatus::Connected, "");
  }

  void Received(WebSocketLink& link, const std::uint8_t* data, std::size_t size) override {
    ++events;
    const std::shared_ptr<ConnectionState>& state = link.state;
    // Sent before our close reached the other side: the reader has moved on.
    if (!state || state->status != ConnectionStatus::Connected) return;
    // A full queue loses this message but leaves the connection open.
    if (core.PushData(state, data, size)) ++core.counters_->received;
    else ++core.counters_->queueFull;
  }

  void Closed(WebSocketLink& link, const std::string& reason) override {
    ++events;
    // Counted before the state is looked at, so that a handshake turned away for its origin or
    // identifier still shows in the statistics though it never had a state.
    switch (link.fault()) {
      case WebSocketLink::Fault::Malformed: ++core.counters_->malformed; break;
      case WebSocketLink::Fault::Oversized: ++core.counters_->oversized; break;
      case WebSocketLink::Fault::WrongApp: ++core.counters_->wrongApp; break;
      case WebSocketLink::Fault::Origin: ++core.counters_->origin; break;
      default: break;
    }
    if (!link.state) return;  // a server's handshake that never opened
    ConnectionState& state = *link.state;
    // When this side closed the connection, the reason it gave then wins over what the link
    // reports.
    core.Finish(state, state.closedLocally ? state.localReason : reason);
  }
};

// Defined here because delete needs the complete type, which this file alone defines.
void PeerCore::DropWebSockets::operator()(WebSockets* webSockets) const { delete webSockets; }

bool PeerCore::StartWebSockets(std::string* error) {
  WebSocketOptions options;
  options.protocol = settings_.appIdentifier;
  options.allowedOrigins = settings_.allowedOrigins;
  options.maxMessageBytes = settings_.maxMessageBytes;
  // Fractions of a millisecond are cut off: 5.0 seconds become 5000 ms, and 0.0005 become 0.
  options.timeout = std::chrono::milliseconds(static_cast<std::int64_t>(settings_.connectionTimeoutSeconds * 1000));
  options.pingInterval = std::chrono::milliseconds(static_cast<std::int64_t>(settings_.pingIntervalSeconds * 1000));
  // Made for a client too, since OpenWebSocketLocked connects through the same host; the lines
  // after this concern a listening server.
  webSockets_.reset(new WebSockets(*this, std::move(options)));
  if (!listens_ || settings_.webSocketPort < 0) return true;
  const std::string& address = settings_.webSocketAddress.empty() ? settings_.listenAddress : settings_.webSocketAddress;
  if (!webSockets_->host.Listen(address, settings_.webSocketPort, error)) return false;
  // Read back from the host because a configured port of 0 lets the system choose one.
  boundWebSocketPort_ = webSockets_->host.port();
  return true;
}

void PeerCore::StopWebSockets() {
  // Destroying the host destroys its links, so the count of places they held starts again from 0.
  webSockets_.reset();
  webSocketLive_ = 0;
  boundWebSocketPort_ = 0;
}

int PeerCore::ServiceWebSocketsLocked() {
  if (!webSockets_) return 0;
  // Reset for each pass, so the result tells how many openings, messages and closings this pass
  // alone brought. A message that Received ignores is counted as well.
  webSockets_->events = 0;
  webSockets_->host.Service(*webSockets_);
  return webSockets_->events;
}

void PeerCore::AddWebSocketStatsLocked(NetStats& stats) const {
  if (!webSockets_) return;
  // Added rather than assigned, so that what the caller has already put in stats is kept.
  stats.droppedConnectRequests += webSockets_->host.droppedConnects();
  stats.abandonedHandshakes += webSockets_->host.abandonedHandshakes();
}

void PeerCore::AddWebSocketFdsLocked(std::vector<pollfd>& fds) const {
  if (webSockets_) webSockets_->host.AddPollFds(fds);
}

// Starts a client's connection; true means the attempt is under way, and Opened reports its
// success later. On failure the state goes to Failed with the link's error, or with a fixed text
// when there is no host to connect through.
bool PeerCore::OpenWebSocketLocked(const std::shared_ptr<ConnectionState>& state, std::uint32_t ipv4, int port) {
  std::string error;
  WebSocketLink* link = webSockets_ ? webSockets_->host.Connect(ipv4, port, &error) : nullptr;
  if (!link) {
    Failed(state, error.empty() ? std::string("the client is not started") : error);
    return false;
  }
  state->ipv4 = ipv4;
  state->port = port;
  // The state points plainly at the link while the link shares ownership of the state.
  // UnlinkWebSocketLocked has to undo both.
  state->link = link;
  link->state = state;
  // Counted from the attempt on, not from its success, so an unfinished handshake already takes a
  // place.
  ++webSocketLive_;
  return true;
}

bool PeerCore::SendWebSocketLocked(ConnectionState& state, const MessageWriter& message, bool flush) {
  // Also keeps the link from being used for a state that is closing or finished.
  if (state.status != ConnectionStatus::Connected) return false;
  const auto& bytes = message.bytes();
  if (!state.link->Send(bytes.data(), bytes.size(), flush)) return false;
  ++counters_->sent;
  return true;
}

// The caller sets localReason first, as it is sent to the other side and reported here. An open
// connection stays Disconnecting until the link's Closed event finishes it.
void PeerCore::DisconnectWebSocketLocked(ConnectionState& state) {
  WebSocketLink* link = state.link;
  link->Close(state.localReason, WebSocketLink::Clock::now());
  // A link that was not open yet closes at once; an open one when the other side answers.
  if (link->phase() == WebSocketLink::Phase::Closed) return Finish(state, state.localReason);
  // It stops counting as open now, but webSocketLive_ keeps its place until the link is let go.
  if (state.countedOpen) --open_;
  state.countedOpen = false;
  state.status = ConnectionStatus::Disconnecting;
}

void PeerCore::FlushWebSocketsLocked() {
  if (webSockets_) webSockets_->host.Flush();
}

void PeerCore::AddWebSocketStatesLocked(std::vector<std::shared_ptr<ConnectionState>>& states) const {
  if (webSockets_) webSockets_->host.CollectStates(states);
}

// The link's reference may be the last one. Handing it to the caller keeps the state alive while
// the caller still works on it; dropping it here could destroy the object behind the parameter.
std::shared_ptr<ConnectionState> PeerCore::UnlinkWebSocketLocked(ConnectionState& state) {
  std::shared_ptr<ConnectionState> keep = std::move(state.link->state);
  state.link = nullptr;
  --webSocketLive_;
  return keep;
}

// Needs a state with its link still attached: UnlinkWebSocketLocked sets the pointer to null.
std::uint32_t PeerCore::WebSocketRoundTripLocked(const ConnectionState& state) const {
  return state.link->roundTripMs();
}

std::uint32_t PeerCore::WebSocketQuietLocked(const ConnectionState& state) const {
  return state.link->quietMs(WebSocketLink::Clock::now());
}

}  // namespace net::detail
