#pragma once
// The client side: connections to servers.
//
//   net::PeerSettings settings;
//   settings.appIdentifier = "Dravo-Matchmaking";
//   net::Client client(settings);
//   client.Start();
//   net::Connection server = client.Connect("127.0.0.1", 1946);
//   // ... a StatusChanged message with Connected arrives in client.ReadMessage() ...
//   client.Shutdown("bye");
#include <string>

#include "platform/net/Connection.h"
#include "platform/net/Peer.h"

namespace net {

class Client : public Peer {
 public:
  explicit Client(PeerSettings settings) : Peer(std::move(settings), false) {}

  // Starts a connection to `host` (a name or an IPv4 address; "ws://" before it goes over
  // WebSocket instead of UDP, as the browser build always does) and `port`. A Connected status
  // change follows once the server accepts, or a Disconnected one with the reason when it
  // refuses, does not answer in time, or the name does not resolve. A name is looked up on a
  // thread of its own, so the call returns at once either way.
  Connection Connect(const std::string& host, int port);
};

}  // namespace net
