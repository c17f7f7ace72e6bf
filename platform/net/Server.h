#pragma once
// The server side: accepts connections on settings.listenAddress and listenPort, checks each
// one's application identifier, and holds up to settings.maxConnections of them (on as many
// ENet hosts as that needs, all on the one port).
#include "platform/net/Peer.h"

namespace net {

class Server : public Peer {
 public:
  explicit Server(PeerSettings settings) : Peer(std::move(settings), true) {}

  // The port listened on (the chosen one when the settings ask for port 0); 0 before Start.
  int port() const;
  // The TCP port of WebSocket clients (settings.webSocketPort); 0 when none.
  int webSocketPort() const;
  // ENet hosts behind the port.
  int hostCount() const;
};

}  // namespace net
