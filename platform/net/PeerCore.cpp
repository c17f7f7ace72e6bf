#include "platform/net/PeerCore.h"

#include "platform/net/HeldSockets.h"
#include "platform/net/Peer.h"
#include "platform/net/PortClaim.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/time.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace net::detail {
namespace {

// Every packet starts with one of these bytes; the message itself follows a Data frame. One
// channel carries all three, so a reason or an acceptance never overtakes the data before it.
enum Frame : std::uint8_t { kFrameData = 0, kFrameWelcome = 1, kFrameReason = 2 };

// What an ENet disconnect carries, so the other side can tell why when no reason frame came.
enum Code : std::uint32_t { kCodeNone = 0, kCodeClosed = 1, kCodeWrongApp = 2, kCodeFull = 3, kCodeShutdown = 4 };

constexpr std::size_t kChannels = 1;
constexpr std::size_t kMaxReasonBytes = 256;
constexpr int kMaxPeersPerHost = ENET_PROTOCOL_MAXIMUM_PEER_ID;

std::atomic<std::uint64_t> nextConnectionId{1};

void InitializeEnetOnce() {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}

std::uint32_t Millis(double seconds) { return static_cast<std::uint32_t>(std::lround(seconds * 1000.0)); }

bool ValidSettings(const PeerSettings& s, bool listens, std::string* error) {
  const char* problem = nullptr;
  if (s.appIdentifier.empty()) problem = "the application identifier is empty";
  else if (!(s.connectionTimeoutSeconds > 0 && s.connectionTimeoutSeconds <= 600))
    problem = "the connection time-out must be above 0 and at most 600 seconds";
  else if (!(s.pingIntervalSeconds > 0 && s.pingIntervalSeconds <= s.connectionTimeoutSeconds))
    problem = "the ping interval must be above 0 and at most the connection time-out";
  else if (s.maxMessageBytes < 1 || s.maxMessageBytes > (16u << 20)) problem = "maxMessageBytes must be 1 to 16 MiB";
  else if (s.maxConnections < 1 || (!listens && s.maxConnections > kMaxPeersPerHost))
    problem = "maxConnections must be at least 1 (a client at most 4095)";
  else if (s.peersPerHost < 1 || s.peersPerHost > kMaxPeersPerHost) problem = "peersPerHost must be 1 to 4095";
  else if (listens && (s.listenPort < 0 || s.listenPort > 65535)) problem = "the listen port must be 0 to 65535";
  else if (listens && (s.webSocketPort < -1 || s.webSocketPort > 65535))
    problem = "the WebSocket port must be -1 (none) or 0 to 65535";
  else if (!(s.connectsPerSecondPerAddress >= 0) || s.connectBurstPerAddress < 0 ||
           (s.connectsPerSecondPerAddress > 0) != (s.connectBurstPerAddress > 0))
    problem = "the connection requests per address need both a rate and a burst above 0 (or neither)";
  if (problem && error) *error = problem;
  return problem == nullptr;
}

// A host whose socket we open ourselves: ENet cannot share a port between hosts, and past
// 4,095 peers we need several hosts on the one port (SO_REUSEPORT spreads clients among them by
// address, and keeps each client on its socket).
// Socket buffers for `peers` connections. ENet's own 256 KiB holds a few hundred small
// datagrams: a host with thousands of busy peers overflows it within a millisecond of not
// reading, and every datagram the system drops there comes back as a resend, a longer round
// trip and a throttled connection. The system caps the request at its own maximum.
int SocketBufferBytes(std::size_t peers) {
  return static_cast<int>(std::clamp<std::size_t>(peers * 8192, ENET_HOST_RECEIVE_BUFFER_SIZE, 8u << 20));
}

ENetHost* CreateHost(const sockaddr_in* bindTo, bool sharePort, std::size_t peers, std::string* error) {
  ENetHost* host = enet_host_create(nullptr, peers, kChannels, 0, 0);
  if (!host) {
    *error = "cannot create a network host";
    return nullptr;
  }
  if (!bindTo) {
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, SocketBufferBytes(peers));
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, SocketBufferBytes(peers));
    return host;
  }
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int one = 1;
  if (fd < 0 || (sharePort && setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) ||
      bind(fd, reinterpret_cast<const sockaddr*>(bindTo), sizeof *bindTo) != 0) {
    *error = std::string("cannot listen on UDP port ") + std::to_string(ntohs(bindTo->sin_port)) + ": " +
             std::strerror(errno);
    if (fd >= 0) close(fd);
    enet_host_destroy(host);
    return nullptr;
  }
  enet_socket_destroy(host->socket);
  host->socket = fd;
  enet_socket_set_option(fd, ENET_SOCKOPT_NONBLOCK, 1);
  enet_socket_set_option(fd, ENET_SOCKOPT_RCVBUF, SocketBufferBytes(peers));
  enet_socket_set_option(fd, ENET_SOCKOPT_SNDBUF, SocketBufferBytes(peers));
  enet_socket_get_address(fd, &host->address);
  return host;
}

// Sets `addr`'s port to one the system hands a socket bound without sharing, then frees it.
bool FreeUdpPort(sockaddr_in* addr, std::string* error) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  socklen_t len = sizeof *addr;
  bool ok = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(addr), sizeof *addr) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(addr), &len) == 0;
  if (!ok) *error = std::string("cannot find a free UDP port: ") + std::strerror(errno);
  if (fd >= 0) close(fd);
  return ok;
}

}  // namespace

std::uint32_t AppHash(std::string_view identifier) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : identifier) h = (h ^ c) * 16777619u;
  return h;
}

PeerCore::PeerCore(PeerSettings settings, bool listens)
    : settings_(std::move(settings)), listens_(listens), appHash_(AppHash(settings_.appIdentifier)),
      counters_(std::make_unique<Counters>()) {}

PeerCore::~PeerCore() { Shutdown(reasons::kShutdown); }

int PeerCore::hostCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(hosts_.size());
}

bool PeerCore::OpenHosts(std::string* error) {
  std::size_t perHost = static_cast<std::size_t>(settings_.peersPerHost);
  if (!listens_) {
    ENetHost* host = CreateHost(nullptr, false, static_cast<std::size_t>(settings_.maxConnections), error);
    if (!host) return false;
    hosts_.push_back(host);
  } else {
    std::size_t needed = (static_cast<std::size_t>(settings_.maxConnections) + perHost - 1) / perHost;
    // The system spreads clients by a hash of their address, not evenly: spare hosts keep a
    // busy one from refusing clients while others have room.
    if (needed > 1) needed += (needed + 3) / 4;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(settings_.listenPort));
    if (inet_pton(AF_INET, settings_.listenAddress.c_str(), &addr.sin_addr) != 1) {
      *error = "the listen address \"" + settings_.listenAddress + "\" is not an IPv4 address";
      return false;
    }
    // A shared port must be chosen alone first: bound to port 0 with SO_REUSEPORT, the system
    // may hand out a port another shared group of the same user already holds, and the two
    // servers would then split each other's clients.
    if (needed > 1 && settings_.listenPort == 0 && !FreeUdpPort(&addr, error)) return false;
    // A socket bound alone keeps the port to itself; a shared group must keep out the sockets
    // of another server, which the system would let join it.
    if (needed > 1 && (claim_ = ClaimUdpAddress(addr, error)) < 0) return false;
    // Room for twice the share, so an unlucky host still takes the clients sent its way.
    std::size_t slots = needed > 1 ? std::min<std::size_t>(2 * perHost, kMaxPeersPerHost) : perHost;
    for (std::size_t i = 0; i < needed; ++i) {
      ENetHost* host = CreateHost(&addr, needed > 1, slots, error);
      if (!host) return false;
      hosts_.push_back(host);
      // Port 0 chose a port for the first host: the others join it there.
      addr.sin_port = htons(host->address.port);
    }
    boundPort_ = hosts_.front()->address.port;
  }
  for (ENetHost* host : hosts_) {
    // Big enough that an oversized message still arrives whole, to be counted and dropped here
    // rather than stall its connection; a peer cannot make ENet buffer much beyond it.
    host->maximumPacketSize = std::max<std::size_t>(4 * settings_.maxMessageBytes, 64 * 1024);
    // What a peer may make us hold while a lost packet is resent: the messages behind it wait.
    // ENet refuses everything past this limit, the lost packet's resend included, so a limit
    // below a burst in flight stalls the connection until it times out. 4 MiB holds every
    // burst our messages make; ENet's own default (32 MiB a peer) is too much for a server.
    host->maximumWaitingData = std::max<std::size_t>(64 * settings_.maxMessageBytes, 4u << 20);
    sockets_.push_back(host->socket);
  }
  readable_.assign(hosts_.size(), false);
  unflushed_.assign(hosts_.size(), false);
  // A pumped peer's owner flushes after it handles a pass: what ENet sends waits for that.
  if (!settings_.ownThread)
    for (int fd : sockets_) HoldSocket(fd);
  if (listens_ && settings_.connectsPerSecondPerAddress > 0)
    for (int fd : sockets_) LimitConnectRequests(fd, settings_.connectsPerSecondPerAddress, settings_.connectBurstPerAddress);
  return true;
}

bool PeerCore::Start(std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (!ValidSettings(settings_, listens_, error)) return false;
  InitializeEnetOnce();
  {
    std::lock_guard lock(mutex_);
    if (running_) return true;
    if (!OpenHosts(error) || !StartWebSockets(error)) {
      StopWebSockets();
      for (int fd : sockets_) StopLimitingConnectRequests(fd);
      for (ENetHost* host : hosts_) enet_host_destroy(host);
      hosts_.clear();
      sockets_.clear();
      ReleaseClaim();
      return false;
    }
    shuttingDown_ = false;
    stop_ = false;
    running_ = true;
  }
  if (settings_.ownThread) thread_ = std::thread([this] { ThreadMain(); });
  return true;
}

void PeerCore::Shutdown(std::string_view reason) {
  {
    std::lock_guard lock(mutex_);
    if (!running_ || shuttingDown_) return;
    shuttingDown_ = true;
    std::vector<std::shared_ptr<ConnectionState>> all;
    for (auto& [peer, state] : live_) all.push_back(state);
    AddWebSocketStatesLocked(all);
    for (auto& state : all) DisconnectLocked(*state, reason);
    for (ENetHost* host : hosts_) enet_host_flush(host);
    SendHeldLocked();
  }
  // A moment for the other sides to acknowledge, so the reason reaches them.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      if (live_.empty() && webSocketLive_ == 0) break;
    }
    if (settings_.ownThread) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    else Pump(std::chrono::milliseconds(2));
  }
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<ConnectionState>> rest;
  for (auto& [peer, state] : live_) rest.push_back(state);
  AddWebSocketStatesLocked(rest);
  for (auto& state : rest) Finish(*state, state->closedLocally ? state->localReason : std::string(reason));
  StopWebSockets();
  for (auto& state : std::exchange(resolving_, {})) Failed(state, std::string(reason));
  for (int fd : sockets_) {
    LetGoOfSocket(fd);
    StopLimitingConnectRequests(fd);
  }
  for (ENetHost* host : hosts_) enet_host_destroy(host);
  hosts_.clear();
  sockets_.clear();
  ReleaseClaim();
  readable_.clear();
  unflushed_.clear();
  boundPort_ = 0;
  running_ = false;
  shuttingDown_ = false;
}

void PeerCore::ReleaseClaim() {
  if (claim_ >= 0) close(claim_);
  claim_ = -1;
}

void PeerCore::ThreadMain() {
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      ServiceLocked();
    }
    WaitForDatagrams(std::chrono::milliseconds(5));
  }
}

void PeerCore::Pump(std::chrono::milliseconds wait) {
  if (settings_.ownThread || !running_) return;
  {
    std::lock_guard lock(mutex_);
    SendHeldLocked();  // an owner that did not flush after the last pass
  }
  // Only hosts whose sockets have datagrams are serviced between full passes: look first.
  if (sockets_.size() > 1) WaitForDatagrams(std::chrono::milliseconds(0));
  int events;
  {
    std::lock_guard lock(mutex_);
    events = ServiceLocked();
  }
  // Waiting after events would hold back what just arrived; a datagram without one (an
  // acknowledgement, a ping) keeps the wait going.
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (events == 0) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    {
      std::lock_guard lock(mutex_);
      SendHeldLocked();  // acknowledgements and pings leave before the wait
    }
    WaitForDatagrams(left);
    std::lock_guard lock(mutex_);
    events = ServiceLocked();
  }
}

void PeerCore::WaitForDatagrams(std::chrono::milliseconds wait) {
  // The socket list is fixed between Start and Shutdown, and Shutdown joins this thread (or is
  // the pumping thread) before closing them. Datagrams already read from a socket but not yet
  // taken by ENet do not show in a poll.
  bool unread = false;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < sockets_.size() && i < readable_.size(); ++i)
      if (HasUnread(sockets_[i])) readable_[i] = unread = true;
  }
  std::vector<pollfd> fds;
  for (int fd : sockets_) fds.push_back({fd, POLLIN, 0});
  {
    std::lock_guard lock(mutex_);
    AddWebSocketFdsLocked(fds);
  }
  if (poll(fds.data(), fds.size(), unread ? 0 : static_cast<int>(wait.count())) <= 0) return;
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < fds.size() && i < readable_.size(); ++i)
    if (fds[i].revents & POLLIN) readable_[i] = true;
}

int PeerCore::ServiceLocked() {
  // Each call visits every peer of the host and stops at the first event: with thousands of
  // peers on one host that visit is the cost per message (bench_net measures it), which a
  // lower peersPerHost divides. Serviced without an event to fill, ENet reads many datagrams a
  // pass, but a closing connection then waited for a resend time-out (about half a second)
  // before it closed, so each event is taken as it comes.
  // A host is serviced when its socket has datagrams, and every host every few milliseconds
  // for its timers (resends, pings, time-outs): a quiet host costs nothing per message.
  auto now = std::chrono::steady_clock::now();
  bool everyHost = hosts_.size() == 1 || now >= nextFullPass_;
  if (everyHost) nextFullPass_ = now + std::chrono::milliseconds(5);
  ENetEvent event;
  int events = 0;
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    if (!everyHost && !readable_[i]) continue;
    readable_[i] = false;
    ENetHost* host = hosts_[i];
    // Pumped, the rest of this pass's events are taken without another send walk over every
    // peer (the service call has sent what was due, acknowledgements included) and the owner's
    // answers leave at its flush. The network thread's owner answers from another thread, so
    // there every call sends at once.
    bool holdAcknowledgements = !settings_.ownThread;
    unflushed_[i] = false;  // the service call's send walk takes what waits
    int got = enet_host_service(host, &event, 0);
    while (got > 0) {
      ++events;
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: HandleConnect(event); break;
        case ENET_EVENT_TYPE_RECEIVE: HandleReceive(event); break;
        case ENET_EVENT_TYPE_DISCONNECT: HandleDisconnect(event); break;
        default: break;
      }
      // A connection's event stops ENet's pass before it answers the rest of what arrived.
      if (event.type != ENET_EVENT_TYPE_RECEIVE) unflushed_[i] = true;
      got = holdAcknowledgements ? enet_host_check_events(host, &event) : enet_host_service(host, &event, 0);
    }
    if (!holdAcknowledgements) enet_host_flush(host);
    // Requests let in this pass took slots: a flood's would soon take them all.
    if (TakePassedConnectRequests(sockets_[i]) > 0)
      counters_->abandoned += halfOpen_.KeepFree(host);
  }
  return events + ServiceWebSocketsLocked();
}

void PeerCore::ConfigurePeer(ENetPeer* peer) const {
  std::uint32_t timeout = Millis(settings_.connectionTimeoutSeconds);
  enet_peer_timeout(peer, 0, timeout, timeout);
  enet_peer_ping_interval(peer, Millis(settings_.pingIntervalSeconds));
}

std::shared_ptr<ConnectionState> PeerCore::NewState(ENetPeer* peer) {
  auto state = std::make_shared<ConnectionState>();
  state->core = weak_from_this();
  state->id = nextConnectionId++;
  if (peer) {
    state->ipv4 = ntohl(peer->address.host);
    state->port = peer->address.port;
    state->peer = peer;
    live_[peer] = state;
  }
  return state;
}

void PeerCore::HandleConnect(const ENetEvent& event) {
  ENetPeer* peer = event.peer;
  if (!listens_) {
    auto it = live_.find(peer);
    // Someone connecting to a client's own port: clients accept nothing.
    if (it == live_.end()) enet_peer_reset(peer);
    return;  // ours: open once the server's welcome arrives
  }
  std::uint32_t refuse = kCodeNone;
  if (shuttingDown_) refuse = kCodeShutdown;
  else if (event.data != appHash_) refuse = kCodeWrongApp, ++counters_->wrongApp;
  else if (static_cast<int>(live_.size() + webSocketLive_) >= settings_.maxConnections) refuse = kCodeFull, ++counters_->full;
  if (refuse != kCodeNone) {
    enet_peer_disconnect(peer, refuse);
    return;
  }
  ConfigurePeer(peer);
  auto state = NewState(peer);
  state->accepted = true;
  state->countedOpen = true;
  state->status = ConnectionStatus::Connected;
  ++open_;
  ++counters_->opened;
  SendFrame(peer, kFrameWelcome, nullptr, 0);
  PushStatus(state, ConnectionStatus::Connected, "");
}

void PeerCore::HandleReceive(const ENetEvent& event) {
  ENetPacket* packet = event.packet;
  auto it = live_.find(event.peer);
  if (it != live_.end()) {
    ConnectionState& state = *it->second;
    const std::uint8_t* data = packet->data;
    std::size_t size = packet->dataLength;
    if (size == 0) {
      ++counters_->malformed;
    } else if (data[0] == kFrameData && state.status == ConnectionStatus::Connected) {
      if (size - 1 > settings_.maxMessageBytes) ++counters_->oversized;
      else if (PushData(it->second, data + 1, size - 1)) ++counters_->received;
      else ++counters_->queueFull;
    } else if (data[0] == kFrameData && state.status == ConnectionStatus::Disconnecting) {
      // Sent before our close reached the other side: the reader has moved on.
    } else if (data[0] == kFrameWelcome && !listens_ && state.status == ConnectionStatus::Connecting) {
      state.status = ConnectionStatus::Connected;
      state.accepted = true;
      state.countedOpen = true;
      ++open_;
      ++counters_->opened;
      PushStatus(it->second, ConnectionStatus::Connected, "");
    } else if (data[0] == kFrameReason && size - 1 <= kMaxReasonBytes && !state.hasRemoteReason &&
               IsValidUtf8({data + 1, size - 1})) {
      state.hasRemoteReason = true;
      state.remoteReason.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
      ++counters_->malformed;
    }
  }
  enet_packet_destroy(packet);
}

void PeerCore::HandleDisconnect(const ENetEvent& event) {
  auto it = live_.find(event.peer);
  if (it == live_.end()) return;  // refused as it opened
  auto state = it->second;
  Finish(*state, ReasonFor(*state, event.data));
}

std::string PeerCore::ReasonFor(const ConnectionState& state, std::uint32_t code) const {
  if (state.closedLocally) return state.localReason;
  if (state.hasRemoteReason) return state.remoteReason;
  switch (code) {
    case kCodeWrongApp: return reasons::kWrongApp;
    case kCodeFull: return reasons::kServerFull;
    case kCodeShutdown: return reasons::kShutdown;
    default: return state.accepted ? reasons::kTimedOut : reasons::kNoAnswer;
  }
}

void PeerCore::Finish(ConnectionState& state, std::string reason) {
  if (state.status == ConnectionStatus::Disconnected) return;
  if (state.countedOpen) --open_;
  state.countedOpen = false;
  state.status = ConnectionStatus::Disconnected;
  std::shared_ptr<ConnectionState> keep;
  if (state.peer) {
    auto it = live_.find(state.peer);
    if (it != live_.end()) {
      keep = it->second;
      live_.erase(it);
    }
    state.peer = nullptr;
  }
  if (state.link) keep = UnlinkWebSocketLocked(state);
  if (state.accepted) ++counters_->closed;
  if (keep) PushStatus(keep, ConnectionStatus::Disconnected, reason);
}

void PeerCore::MarkUnflushed(const ENetHost* host) {
  for (std::size_t i = 0; i < hosts_.size(); ++i)
    if (hosts_[i] == host) unflushed_[i] = true;
}

void PeerCore::SendFrame(ENetPeer* peer, std::uint8_t frame, const std::uint8_t* data, std::size_t size) {
  ENetPacket* packet = enet_packet_create(nullptr, size + 1, ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return;
  packet->data[0] = frame;
  if (size) std::memcpy(packet->data + 1, data, size);
  if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  else MarkUnflushed(peer->host);
}

Connection PeerCore::Failed(std::shared_ptr<ConnectionState> state, const std::string& reason) {
  state->status = ConnectionStatus::Disconnected;
  PushStatus(state, ConnectionStatus::Disconnected, reason);
  return Connection(std::move(state));
}

Connection PeerCore::Connect(const std::string& hostOrUrl, int port) {
  // "ws://HOST" goes over WebSocket; a bare host over UDP.
  const bool overWebSocket = hostOrUrl.rfind("ws://", 0) == 0;
  const std::string host = overWebSocket ? hostOrUrl.substr(5) : hostOrUrl;
  ENetAddress address{};
  const bool numeric = enet_address_set_host_ip(&address, host.c_str()) == 0;
  std::lock_guard lock(mutex_);
  auto state = NewState(nullptr);
  state->overWebSocket = overWebSocket;
  if (hostOrUrl.rfind("wss://", 0) == 0) return Failed(state, "wss:// is for the browser build; use ws:// or UDP here");
  if (port <= 0 || port > 65535) return Failed(state, reasons::kCannotResolve);
  if (listens_ || !running_ || shuttingDown_) return Failed(state, "the client is not started");
  if (numeric) {
    OpenLocked(state, address, port);
    return Connection(state);
  }
  // A name's lookup can take seconds: it runs on a thread of its own, never on the caller's.
  resolving_.push_back(state);
  std::thread([core = weak_from_this(), state, host = host, port] {
    ENetAddress found{};
    const bool ok = enet_address_set_host(&found, host.c_str()) == 0;
    if (auto alive = core.lock()) alive->Resolved(state, ok ? &found : nullptr, port);
  }).detach();
  return Connection(state);
}

bool PeerCore::OpenLocked(const std::shared_ptr<ConnectionState>& state, const ENetAddress& to, int port) {
  if (state->overWebSocket) return OpenWebSocketLocked(state, ntohl(to.host), port);
  ENetAddress address = to;
  address.port = static_cast<enet_uint16>(port);
  ENetPeer* peer = enet_host_connect(hosts_.front(), &address, kChannels, appHash_);
  if (!peer) {
    Failed(state, "too many connections at once");
    return false;
  }
  ConfigurePeer(peer);
  state->ipv4 = ntohl(address.host);
  state->port = port;
  state->peer = peer;
  live_[peer] = state;
  enet_host_flush(hosts_.front());
  SendHeld(hosts_.front()->socket);
  return true;
}

void PeerCore::Resolved(const std::shared_ptr<ConnectionState>& state, const ENetAddress* address, int port) {
  std::lock_guard lock(mutex_);
  auto it = std::find(resolving_.begin(), resolving_.end(), state);
  if (it == resolving_.end()) return;  // closed meanwhile, or the client shut down
  resolving_.erase(it);
  if (!address) Failed(state, reasons::kCannotResolve);
  else OpenLocked(state, *address, port);
}

bool PeerCore::CloseResolving(ConnectionState& state, const std::string& reason) {
  auto it = std::find_if(resolving_.begin(), resolving_.end(), [&](const auto& s) { return s.get() == &state; });
  if (it == resolving_.end()) return false;
  std::shared_ptr<ConnectionState> keep = *it;
  resolving_.erase(it);
  Failed(keep, reason);
  return true;
}

bool PeerCore::Send(ConnectionState& state, const MessageWriter& message, bool flush) {
  const auto& bytes = message.bytes();
  if (bytes.size() > settings_.maxMessageBytes) return false;
  std::lock_guard lock(mutex_);
  if (state.link) return SendWebSocketLocked(state, message, flush);
  if (!state.peer || state.status != ConnectionStatus::Connected) return false;
  SendFrame(state.peer, kFrameData, bytes.data(), bytes.size());
  if (flush) {
    enet_host_flush(state.peer->host);
    SendHeld(state.peer->host->socket);
  }
  ++counters_->sent;
  return true;
}

void PeerCore::Disconnect(ConnectionState& state, std::string_view reason) {
  std::lock_guard lock(mutex_);
  DisconnectLocked(state, reason);
}

void PeerCore::DisconnectLocked(ConnectionState& state, std::string_view reason) {
  ConnectionStatus status = state.status;
  const bool resolving = !state.peer && status == ConnectionStatus::Connecting;
  if (!resolving && ((!state.peer && !state.link) || status == ConnectionStatus::Disconnecting ||
                     status == ConnectionStatus::Disconnected))
    return;
  // A reason is a short text: cut at a character boundary so it stays valid UTF-8.
  std::size_t cut = std::min(reason.size(), kMaxReasonBytes);
  while (cut < reason.size() && cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
  state.closedLocally = true;
  state.localReason = std::string(reason.substr(0, cut));
  if (resolving) {
    CloseResolving(state, state.localReason);
    return;
  }
  if (state.link) return DisconnectWebSocketLocked(state);
  ENetPeer* peer = state.peer;
  if (peer->state != ENET_PEER_STATE_CONNECTED) {
    // Still opening: ENet drops such a peer without an event, so it closes here and now.
    enet_peer_disconnect(peer, kCodeClosed);
    Finish(state, state.localReason);
    return;
  }
  SendFrame(peer, kFrameReason, reinterpret_cast<const std::uint8_t*>(state.localReason.data()),
            state.localReason.size());
  enet_peer_disconnect_later(peer, kCodeClosed);
  enet_host_flush(peer->host);
  SendHeld(peer->host->socket);
  if (state.countedOpen) --open_;
  state.countedOpen = false;
  state.status = ConnectionStatus::Disconnecting;
}

std::uint32_t PeerCore::RoundTrip(ConnectionState& state) {
  std::lock_guard lock(mutex_);
  if (state.link) return WebSocketRoundTripLocked(state);
  return state.peer ? state.peer->roundTripTime : 0;
}

std::uint32_t PeerCore::Quiet(ConnectionState& state) {
  std::lock_guard lock(mutex_);
  if (state.link) return WebSocketQuietLocked(state);
  if (!state.peer) return 0;
  return ENET_TIME_DIFFERENCE(enet_time_get(), state.peer->lastReceiveTime);
}

void PeerCore::Flush() {
  std::lock_guard lock(mutex_);
  FlushLocked();
}

void PeerCore::FlushLocked() {
  // A flush walks every peer slot of its host: with many hosts on a busy port, only those
  // given something since their last walk are worth one.
  for (std::size_t i = 0; i < hosts_.size(); ++i)
    if (unflushed_[i]) {
      unflushed_[i] = false;
      enet_host_flush(hosts_[i]);
    }
  SendHeldLocked();
  FlushWebSocketsLocked();
}

void PeerCore::SendHeldLocked() {
  for (int fd : sockets_) SendHeld(fd);
}

std::unique_ptr<Message> PeerCore::Wait(std::chrono::milliseconds timeout) {
  if (!settings_.ownThread) {
    // Nobody else services the sockets: wait on them here.
    if (auto message = Read()) return message;
    Pump(timeout);
    return Read();
  }
  {
    std::unique_lock lock(queueMutex_);
    queueReady_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
  }
  return Read();
}

NetStats PeerCore::stats() const {
  NetStats s = counters_->Totals();
  std::lock_guard lock(mutex_);
  for (int fd : sockets_) {
    HeldTotals t = Totals(fd);
    s.datagramsSent += t.datagramsSent;
    s.datagramsMerged += t.datagramsMerged;
    s.sendCalls += t.sendCalls;
    s.droppedConnectRequests += DroppedConnectRequests(fd);
  }
  AddWebSocketStatsLocked(s);
  return s;
}

}  // namespace net::detail

namespace net {

bool Peer::HasNetworkThreads() { return true; }

}  // namespace net
