#pragma once
// Internal to platform/net: the state a client or server shares with its network thread and
// its connection handles. Only the library's .cpp files include this header.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/Connection.h"
#include "platform/net/HalfOpenPeers.h"
#include "platform/net/Message.h"
#include "platform/net/MessageWriter.h"
#include "platform/net/NetStats.h"
#include "platform/net/PeerSettings.h"

struct _ENetHost;
struct pollfd;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetAddress;

namespace net::detail {

class PeerCore;
class WebSocketLink;

struct ConnectionState {
  std::weak_ptr<PeerCore> core;
  std::uint64_t id = 0;
  std::uint32_t ipv4 = 0;
  int port = 0;
  std::atomic<ConnectionStatus> status{ConnectionStatus::Connecting};
  // The rest is guarded by the core's mutex. `peer` (UDP) or `link` (WebSocket) is none once
  // the connection has closed; `webSocket` is the browser's handle of its socket.
  _ENetPeer* peer = nullptr;
  WebSocketLink* link = nullptr;
  bool overWebSocket = false;
  int webSocket = 0;
  bool countedOpen = false;
  bool accepted = false;
  bool closedLocally = false;
  std::string localReason;
  bool hasRemoteReason = false;
  std::string remoteReason;
};

class PeerCore : public std::enable_shared_from_this<PeerCore> {
 public:
  PeerCore(PeerSettings settings, bool listens);
  ~PeerCore();

  bool Start(std::string* error);
  void Shutdown(std::string_view reason);
  bool running() const { return running_.load(); }
  int openCount() const { return open_.load(); }

  Connection Connect(const std::string& host, int port);
  bool Send(ConnectionState& state, const MessageWriter& message, bool flush);
  void Disconnect(ConnectionState& state, std::string_view reason);
  std::uint32_t RoundTrip(ConnectionState& state);
  std::uint32_t Quiet(ConnectionState& state);

  std::unique_ptr<Message> Read();
  std::unique_ptr<Message> Wait(std::chrono::milliseconds timeout);
  void Recycle(std::unique_ptr<Message> message);
  void Pump(std::chrono::milliseconds wait);
  void Flush();

  NetStats stats() const;
  const PeerSettings& settings() const { return settings_; }
  int port() const { return boundPort_.load(); }
  int webSocketPort() const { return boundWebSocketPort_.load(); }
  int hostCount() const;

 private:
  struct Counters {
    std::atomic<std::uint64_t> received{0}, sent{0}, malformed{0}, oversized{0}, queueFull{0}, wrongApp{0}, full{0},
        origin{0}, opened{0}, webSocketsOpened{0}, closed{0}, abandoned{0};
    NetStats Totals() const;  // PeerCoreQueue.cpp
  };
  // The connections over WebSocket: a server's TCP listener and the links (PeerCoreWebSockets.cpp),
  // or the browser's sockets (browser/PeerCore.cpp).
  struct WebSockets;
  struct DropWebSockets {
    void operator()(WebSockets* webSockets) const;  // where WebSockets is defined
  };
  bool StartWebSockets(std::string* error);
  void StopWebSockets();
  int ServiceWebSocketsLocked();  // the events handled
  void AddWebSocketFdsLocked(std::vector<pollfd>& fds) const;
  bool OpenWebSocketLocked(const std::shared_ptr<ConnectionState>& state, std::uint32_t ipv4, int port);
  bool SendWebSocketLocked(ConnectionState& state, const MessageWriter& message, bool flush);
  void DisconnectWebSocketLocked(ConnectionState& state);
  void FlushWebSocketsLocked();
  void AddWebSocketStatsLocked(NetStats& stats) const;
  void AddWebSocketStatesLocked(std::vector<std::shared_ptr<ConnectionState>>& states) const;
  // Detaches a closing connection from its link; the connection's owning handle.
  std::shared_ptr<ConnectionState> UnlinkWebSocketLocked(ConnectionState& state);
  std::uint32_t WebSocketRoundTripLocked(const ConnectionState& state) const;
  std::uint32_t WebSocketQuietLocked(const ConnectionState& state) const;
  // The browser's socket events (browser/PeerCore.cpp).
  friend struct BrowserSockets;
  void BrowserOpened(int socket);
  void BrowserReceived(int socket, const std::uint8_t* data, std::uint32_t size, bool isText);
  void BrowserClosed(int socket, const char* reason);
  void FinishBrowser(ConnectionState& state, const std::string& reason);
  bool OpenHosts(std::string* error);
  void ReleaseClaim();
  void ThreadMain();
  int ServiceLocked();  // the events handled
  void WaitForDatagrams(std::chrono::milliseconds wait);
  void HandleConnect(const _ENetEvent& event);
  void HandleReceive(const _ENetEvent& event);
  void HandleDisconnect(const _ENetEvent& event);
  void ConfigurePeer(_ENetPeer* peer) const;
  void MarkUnflushed(const _ENetHost* host);
  void FlushLocked();
  void SendHeldLocked();
  void SendFrame(_ENetPeer* peer, std::uint8_t frame, const std::uint8_t* data, std::size_t size);
  void DisconnectLocked(ConnectionState& state, std::string_view reason);
  void Finish(ConnectionState& state, std::string reason);
  std::string ReasonFor(const ConnectionState& state, std::uint32_t code) const;
  std::shared_ptr<ConnectionState> NewState(_ENetPeer* peer);
  Connection Failed(std::shared_ptr<ConnectionState> state, const std::string& reason);
  // Opens the connection of `state` to an address; false (and `state` closed) when it cannot.
  bool OpenLocked(const std::shared_ptr<ConnectionState>& state, const _ENetAddress& address, int port);
  // Where a host name's lookup ends, on the thread that looked it up.
  void Resolved(const std::shared_ptr<ConnectionState>& state, const _ENetAddress* address, int port);
  // Closes a connection whose host name is still being looked up.
  bool CloseResolving(ConnectionState& state, const std::string& reason);
  void PushStatus(const std::shared_ptr<ConnectionState>& state, ConnectionStatus status, const std::string& reason);
  bool PushData(const std::shared_ptr<ConnectionState>& state, const std::uint8_t* data, std::size_t size);
  std::unique_ptr<Message> Acquire();

  const PeerSettings settings_;
  const bool listens_;
  const std::uint32_t appHash_;

  mutable std::mutex mutex_;  // every ENet call, the hosts and the connection map
  std::vector<_ENetHost*> hosts_;
  std::vector<int> sockets_;
  int claim_ = -1;  // the hold on a shared port's address (PortClaim.h)
  HalfOpenPeers halfOpen_;
  std::vector<bool> readable_;  // hosts whose socket the last wait found datagrams on
  std::vector<bool> unflushed_;  // hosts holding commands no send walk has taken yet
  std::chrono::steady_clock::time_point nextFullPass_;
  std::unordered_map<_ENetPeer*, std::shared_ptr<ConnectionState>> live_;
  std::vector<std::shared_ptr<ConnectionState>> resolving_;  // host names being looked up
  bool shuttingDown_ = false;

  mutable std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::deque<std::unique_ptr<Message>> queue_;
  std::vector<std::unique_ptr<Message>> pool_;
  std::size_t queuedData_ = 0;

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<int> open_{0};
  std::atomic<int> boundPort_{0};
  std::atomic<int> boundWebSocketPort_{0};
  std::unique_ptr<Counters> counters_;
  std::unique_ptr<WebSockets, DropWebSockets> webSockets_;
  std::size_t webSocketLive_ = 0;  // connections over WebSocket not yet finished
};

// FNV-1a of the application identifier: what a connection carries when it opens.
std::uint32_t AppHash(std::string_view identifier);

}  // namespace net::detail
