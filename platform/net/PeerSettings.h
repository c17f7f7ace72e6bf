#pragma once
// How a client or server talks: its application identifier, time-out and ping interval, and the
// limits that keep one bad peer from costing the rest.
#include <cstddef>
#include <string>
#include <vector>

namespace net {

struct PeerSettings {
  // Both ends must use the same text: a connection from a peer with another identifier is
  // refused as it opens, with the reason "wrong application identifier".
  std::string appIdentifier;
  // A connection whose peer sends nothing (not even the pings' answers) for this long is
  // reported disconnected; so is a connection attempt that gets no answer.
  double connectionTimeoutSeconds = 5.0;
  // An idle connection is pinged this often, which keeps it alive and measures round trips.
  double pingIntervalSeconds = 1.0;
  // Data messages larger than this are dropped on arrival (and counted), and refused on sending.
  std::size_t maxMessageBytes = 16 * 1024;
  // Incoming data messages waiting to be read; more are dropped (and counted) until the reader
  // catches up. Status changes are always kept.
  std::size_t maxQueuedMessages = 100'000;
  // Open connections at once. A client needs one or two; a server refuses more with the
  // reason "server full".
  int maxConnections = 4;
  // Server only: where to listen. Port 0 takes a free one (Server::port() tells which).
  std::string listenAddress = "127.0.0.1";
  int listenPort = 0;
  // Server only: connections per socket. One ENet host holds at most 4,095 peers, so a server
  // with more connections opens several hosts on the same port and the system spreads the
  // clients among them by address (each host has room for twice its share, as the spread is
  // uneven). Every service pass of a host visits all its peers, once per message that
  // arrives: a busy server with thousands of connections does better with a few hundred a
  // host (bench_net shows the cost).
  int peersPerHost = 4095;
  // Server only: requests to open a connection from one source address, a bucket of
  // `connectBurstPerAddress` refilled at this rate. Each request holds a connection slot until
  // its handshake completes or times out, so a flood of requests that never complete would fill
  // every slot; past the allowance they are dropped before they take one (NetStats counts them).
  // A client sends its request again while unanswered, so allow a few per connection. With a
  // limit set, a host short of free slots also gives up the handshakes waiting longest (a
  // flood from many addresses, each within its allowance). 0: neither.
  double connectsPerSecondPerAddress = 0;
  int connectBurstPerAddress = 0;
  // Server only: a TCP port where WebSocket clients (browsers) connect beside the UDP ones, to
  // the same queue, with the same identifier and limits (a message per binary frame): -1 none,
  // 0 a free one (Server::webSocketPort() tells which), on webSocketAddress (empty: the
  // listenAddress).
  int webSocketPort = -1;
  std::string webSocketAddress;
  // Server only: the browser origins ("https://play.example") whose pages may connect over
  // WebSocket, "*" for any. A client that is no browser sends no origin and is not checked.
  std::vector<std::string> allowedOrigins;
  // True: a network thread of the library's own services the connections, and the owner only
  // reads the queue. False: the owner calls Pump() often (a server's single-threaded loop).
  bool ownThread = true;
};

}  // namespace net
