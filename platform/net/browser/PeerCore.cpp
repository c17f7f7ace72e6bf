// The browser has no UDP: its connections are the browser's own WebSockets, to the servers'
// WebSocket ports, with the application identifier as the subprotocol. The browser frames,
// masks, pings and answers pings; its events arrive between frames (there is one thread) and
// only fill the queue the game reads, as the network thread does on a desktop.
#include <arpa/inet.h>
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/net/Peer.h"
#include "platform/net/PeerCore.h"

namespace net::detail {
namespace {

// A close frame's reason holds 123 bytes.
constexpr std::size_t kMaxCloseReason = 123;
// Of the standard codes, browsers let a page pass just this one to close.
constexpr unsigned short kNormalClosure = 1000;

// A browser rejects a close whose reason is over the limit, so it is cut here, moving back to the
// start of a UTF-8 character rather than through it.
std::string CutReason(std::string_view reason) {
  std::size_t cut = std::min(reason.size(), kMaxCloseReason);
  while (cut < reason.size() && cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
  return std::string(reason.substr(0, cut));
}

double NowMs() { return emscripten_get_now(); }

// ws:// or wss:// as asked; a bare host gets the page's own kind, so an https page (which may not
// open plain sockets) uses wss://.
std::string UrlFor(const std::string& host, int port) {
  if (host.rfind("ws://", 0) == 0 || host.rfind("wss://", 0) == 0) return host + ":" + std::to_string(port) + "/";
  const bool secure = EM_ASM_INT({ return location.protocol === 'https:' ? 1 : 0; }) != 0;
  return std::string(secure ? "wss://" : "ws://") + host + ":" + std::to_string(port) + "/";
}

// Strips the scheme so that Connect can test whether the rest is a numeric address.
std::string HostOf(const std::string& host) {
  auto scheme = host.find("://");
  return scheme == std::string::npos ? host : host.substr(scheme + 3);
}

}  // namespace

// Both maps gain an entry in Connect and lose it in FinishBrowser. The pointer in `live` keeps a
// connection's state alive while its socket exists, even if the game lets go of its handle.
struct PeerCore::WebSockets {
  std::unordered_map<int, std::shared_ptr<ConnectionState>> live;  // by the browser's handle
  std::unordered_map<int, double> lastHeardMs;
};

// The deleter is defined here because WebSockets is a complete type just in this file.
void PeerCore::DropWebSockets::operator()(WebSockets* webSockets) const { delete webSockets; }

// Passes the browser's C callbacks to the core given at registration. The core looks the socket up
// by its handle each time, so an event for a connection already finished finds nothing and is
// ignored.
struct BrowserSockets {
  static EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent* e, void* core) {
    static_cast<PeerCore*>(core)->BrowserOpened(e->socket);
    return EM_TRUE;
  }
  static EM_BOOL Received(int, const EmscriptenWebSocketMessageEvent* e, void* core) {
    static_cast<PeerCore*>(core)->BrowserReceived(e->socket, e->data, e->numBytes, e->isText);
    return EM_TRUE;
  }
  static EM_BOOL Closed(int, const EmscriptenWebSocketCloseEvent* e, void* core) {
    static_cast<PeerCore*>(core)->BrowserClosed(e->socket, e->reason);
    return EM_TRUE;
  }
};

PeerCore::PeerCore(PeerSettings settings, bool listens)
    : settings_(std::move(settings)), listens_(listens), appHash_(0),
      counters_(std::make_unique<Counters>()) {}

// Does nothing further if the core was not started or has been shut down already.
PeerCore::~PeerCore() { Shutdown(reasons::kShutdown); }

bool PeerCore::Start(std::string* error) {
  const char* problem = nullptr;
  if (listens_) problem = "a page cannot serve connections";
  else if (settings_.appIdentifier.empty()) problem = "the application identifier is empty";
  else if (!emscripten_websocket_is_supported()) problem = "this browser has no WebSocket";
  if (problem) {
    engine::Debug::LogWarning(std::string("network: ") + problem);
    if (error) *error = problem;
    return false;
  }
  // A repeated Start keeps the sockets and their connections as they are.
  if (running_) return true;
  webSockets_.reset(new WebSockets());
  running_ = true;
  return true;
}

void PeerCore::Shutdown(std::string_view reason) {
  if (!running_) return;
  // The page cannot wait for the answers: every socket closes now, its reason on its way.
  std::vector<std::shared_ptr<ConnectionState>> all;
  // Copied first because FinishBrowser erases from `live`, which would break a loop over it.
  for (auto& [socket, state] : webSockets_->live) all.push_back(state);
  for (auto& state : all) {
    DisconnectLocked(*state, reason);
    // For a connection that was already closing, DisconnectLocked changes nothing, so localReason
    // is still the one given then.
    FinishBrowser(*state, state->localReason);
  }
  webSockets_.reset();
  running_ = false;
}

Connection PeerCore::Connect(const std::string& host, int port) {
  auto state = std::make_shared<ConnectionState>();
  state->core = weak_from_this();
  static std::uint64_t nextId = 1;
  state->id = nextId++;
  state->overWebSocket = true;
  // A failed attempt still returns a Connection, and its Disconnected status goes through the
  // queue, so the game handles it as it does a later loss.
  auto fail = [&](const std::string& reason) {
    state->status = ConnectionStatus::Disconnected;
    PushStatus(state, ConnectionStatus::Disconnected, reason);
    return Connection(state);
  };
  if (!running_) return fail("the client is not started");
  if (port <= 0 || port > 65535) return fail(reasons::kCannotResolve);
  // Sockets still connecting or closing count too, as they stay in `live` until FinishBrowser.
  if (static_cast<int>(webSockets_->live.size()) >= settings_.maxConnections) return fail("too many connections at once");
  const std::string url = UrlFor(host, port);
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url.c_str();
  attributes.protocols = settings_.appIdentifier.c_str();
  attributes.createOnMainThread = EM_TRUE;
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  if (socket <= 0) return fail("cannot open a WebSocket to " + url);
  // Setting the callbacks after creation misses no event, since the browser delivers them once
  // this code has returned to it.
  emscripten_websocket_set_onopen_callback(socket, this, BrowserSockets::Opened);
  emscripten_websocket_set_onmessage_callback(socket, this, BrowserSockets::Received);
  emscripten_websocket_set_onclose_callback(socket, this, BrowserSockets::Closed);
  in_addr address{};
  // Set just for a dotted IPv4 host; a name is resolved by the browser, which does not tell the
  // page the address.
  if (inet_pton(AF_INET, HostOf(host).c_str(), &address) == 1) state->ipv4 = ntohl(address.s_addr);
  state->port = port;
  state->webSocket = socket;
  webSockets_->live[socket] = state;
  webSockets_->lastHeardMs[socket] = NowMs();
  return Connection(state);
}

void PeerCore::BrowserOpened(int socket) {
  if (!webSockets_) return;
  auto it = webSockets_->live.find(socket);
  // A connection the game closed while it was connecting is Disconnecting by now, and a late
  // opening must not revive it.
  if (it == webSockets_->live.end() || it->second->status != ConnectionStatus::Connecting) return;
  ConnectionState& state = *it->second;
  state.status = ConnectionStatus::Connected;
  state.accepted = true;
  // Marks that this connection is included in open_, so that DisconnectLocked and FinishBrowser
  // between them take it off once.
  state.countedOpen = true;
  ++open_;
  ++counters_->opened;
  ++counters_->webSocketsOpened;
  webSockets_->lastHeardMs[socket] = NowMs();
  PushStatus(it->second, ConnectionStatus::Connected, "");
}

void PeerCore::BrowserReceived(int socket, const std::uint8_t* data, std::uint32_t size, bool isText) {
  if (!webSockets_) return;
  auto it = webSockets_->live.find(socket);
  if (it == webSockets_->live.end()) return;
  webSockets_->lastHeardMs[socket] = NowMs();
  if (it->second->status != ConnectionStatus::Connected) return;  // after our close: the reader moved on
  // An unfit message is counted and dropped while the connection stays open. A full queue loses
  // the message in the same way.
  if (isText) ++counters_->malformed;
  else if (size > settings_.maxMessageBytes) ++counters_->oversized;
  else if (PushData(it->second, data, size)) ++counters_->received;
  else ++counters_->queueFull;
}

void PeerCore::BrowserClosed(int socket, const char* reason) {
  if (!webSockets_) return;
  auto it = webSockets_->live.find(socket);
  if (it == webSockets_->live.end()) return;
  std::shared_ptr<ConnectionState> state = it->second;
  // A browser tells a page nothing of a refused opening: without a reason, a connection that
  // never opened heard no answer, and an open one was lost.
  std::string why = reason ? CutReason(reason) : std::string();
  // After a local close the game gets its own reason, whatever the browser reports.
  if (state->closedLocally) why = state->localReason;
  else if (why.empty()) why = state->accepted ? reasons::kTimedOut : reasons::kNoAnswer;
  FinishBrowser(*state, why);
}

// The one place where a connection ends, reached from BrowserClosed and Shutdown. The status test
// at the top makes a second call harmless, so the final status is queued once.
void PeerCore::FinishBrowser(ConnectionState& state, const std::string& reason) {
  if (state.status == ConnectionStatus::Disconnected) return;
  if (state.countedOpen) --open_;
  state.countedOpen = false;
  state.status = ConnectionStatus::Disconnected;
  std::shared_ptr<ConnectionState> keep;
  if (webSockets_ && state.webSocket > 0) {
    auto it = webSockets_->live.find(state.webSocket);
    if (it != webSockets_->live.end()) {
      // Erasing the map entry may drop the last other owner of `state`; this copy keeps it valid
      // to the end and is what PushStatus queues.
      keep = it->second;
      webSockets_->live.erase(it);
    }
    webSockets_->lastHeardMs.erase(state.webSocket);
    emscripten_websocket_delete(state.webSocket);
    state.webSocket = 0;
  }
  // Counts just connections that had opened, so `closed` pairs with `opened` and failed attempts
  // stay out of it.
  if (state.accepted) ++counters_->closed;
  if (keep) PushStatus(keep, ConnectionStatus::Disconnected, reason);
}

// The flush argument is ignored, as the browser decides when to send. True means the browser took
// the message, not that it arrived.
bool PeerCore::Send(ConnectionState& state, const MessageWriter& message, bool) {
  const auto& bytes = message.bytes();
  if (bytes.size() > settings_.maxMessageBytes || state.webSocket <= 0 || state.status != ConnectionStatus::Connected)
    return false;
  if (emscripten_websocket_send_binary(state.webSocket, const_cast<std::uint8_t*>(bytes.data()),
                                       static_cast<std::uint32_t>(bytes.size())) != EMSCRIPTEN_RESULT_SUCCESS)
    return false;
  ++counters_->sent;
  return true;
}

// There is one thread here, so no lock is taken before the call.
void PeerCore::Disconnect(ConnectionState& state, std::string_view reason) { DisconnectLocked(state, reason); }

// Also works on a socket still connecting. A repeated call keeps the first reason.
void PeerCore::DisconnectLocked(ConnectionState& state, std::string_view reason) {
  if (state.webSocket <= 0 || state.status == ConnectionStatus::Disconnecting ||
      state.status == ConnectionStatus::Disconnected)
    return;
  state.closedLocally = true;
  state.localReason = CutReason(reason);
  // The state stays in `live` until BrowserClosed or Shutdown finishes it, so it still uses up one
  // of maxConnections although open_ drops right away.
  emscripten_websocket_close(state.webSocket, kNormalClosure, state.localReason.c_str());
  // Closing: the browser reports the end once the other side answers.
  if (state.countedOpen) --open_;
  state.countedOpen = false;
  state.status = ConnectionStatus::Disconnecting;
}

std::uint32_t PeerCore::RoundTrip(ConnectionState&) { return 0; }  // the browser keeps its pings to itself

// Counts from the opening or the last message. The browser answers pings out of the page's sight,
// so a healthy connection without messages still grows quiet here.
std::uint32_t PeerCore::Quiet(ConnectionState& state) {
  if (!webSockets_ || state.webSocket <= 0) return 0;
  auto it = webSockets_->lastHeardMs.find(state.webSocket);
  return it == webSockets_->lastHeardMs.end() ? 0 : static_cast<std::uint32_t>(std::max(0.0, NowMs() - it->second));
}

// Blocking would be pointless: events arrive when the page's one thread returns to the browser, so
// nothing could fill the queue during a wait. It returns whatever is queued already.
std::unique_ptr<Message> PeerCore::Wait(std::chrono::milliseconds) { return Read(); }
// With no sockets to poll there is nothing to drive; the callbacks do that work between frames.
void PeerCore::Pump(std::chrono::milliseconds) {}
void PeerCore::Flush() {}
int PeerCore::hostCount() const { return 0; }

NetStats PeerCore::stats() const { return counters_->Totals(); }

}  // namespace net::detail

namespace net {

bool Peer::HasNetworkThreads() { return false; }

}  // namespace net
