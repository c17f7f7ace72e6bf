#pragma once
// What a client and a server share: start and shut-down, the queue of incoming messages, and the
// count of open connections. ENet does the transport on a network thread of the library's own
// (or on the owner's thread through Pump); the owner and that thread meet only at the queue,
// which the game reads once per frame:
//
//   while (auto message = client.ReadMessage()) {
//     Handle(*message);
//     client.Recycle(std::move(message));
//   }
//
// Every call is safe from any thread.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/Message.h"
#include "platform/net/NetStats.h"
#include "platform/net/PeerSettings.h"

namespace net {

class Peer {
 public:
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  // Shuts down with the reason "shut down" if still running.
  virtual ~Peer();

  // Opens the socket(s) and, with ownThread, starts the network thread. False and `error` when
  // a socket cannot be opened or bound, or the settings are out of range.
  bool Start(std::string* error = nullptr);
  // Closes every connection with `reason` (which reaches the other sides), waits a moment for
  // them to acknowledge, then stops the thread and closes the sockets. The Disconnected status
  // changes stay in the queue for a last read. Start may follow again.
  void Shutdown(std::string_view reason);
  bool running() const;

  // Open connections: accepted and not closing.
  int ConnectionsCount() const;

  // The next incoming message, or none.
  std::unique_ptr<Message> ReadMessage();
  // The next incoming message, waiting up to `timeout` for one (servers' loops). Without
  // ownThread it services the connections while it waits, as Pump does.
  std::unique_ptr<Message> WaitMessage(std::chrono::milliseconds timeout);
  // Gives a read message back so its storage serves a later one. Dropping it instead is safe
  // but allocates anew.
  void Recycle(std::unique_ptr<Message> message);

  // Without ownThread: services the connections (sends, resends, pings, time-outs and
  // arrivals), first waiting up to `wait` for a datagram. Call at least every few milliseconds.
  // With ownThread it does nothing.
  void Pump(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Sends whatever Send(message, false) left waiting.
  void Flush();

  NetStats stats() const;
  const PeerSettings& settings() const;

  // False where everything runs on one thread (the browser): the library starts no thread of
  // its own there, messages arrive between the owner's frames, and an owner that pumps from a
  // thread of its own must drive that work from its frames instead.
  static bool HasNetworkThreads();

 protected:
  Peer(PeerSettings settings, bool listens);
  std::shared_ptr<detail::PeerCore> core_;
};

}  // namespace net
