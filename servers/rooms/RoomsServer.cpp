/*
 * Runs the room service on a single loop: it signs clients in, places them in rooms, and relays
 * properties, objects and remote calls between a room's members. Start must succeed before Run,
 * which then pumps the sockets, hands each message through Handle and Dispatch to its handler,
 * collects finished sign-ins and runs the timers. Handlers change the session and its room, build
 * the answer in the shared buffer `out_` and send it with SendTo or Broadcast before the next
 * message is begun there. Sent messages are numbered and kept for a while, so a member whose link
 * drops can resume. Rooms are owned by `rooms_`, while sessions hold plain pointers into them.
 */
#include "servers/rooms/RoomsServer.h"

#include <sodium.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/json/Document.h"
#include "platform/net/MatchmakingMessages.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/common/Pairing.h"
#include "servers/common/RoomHook.h"
#include "servers/rooms/RoomsSession.h"

namespace rooms_server {

using rooms::protocol::Op;

namespace {

// Counted over a connection's whole life: 19 malformed messages are tolerated and the 20th closes
// it.
constexpr int kMaxMalformed = 20;
// The player property that says a player's side; in a paired room the pass decides it.
constexpr const char* kIsTeam1 = "isTeam1";
// The largest message either way. A full room's snapshot (every player's properties and the
// room's, each within its size limit) fits well within it; one with many objects may not, and
// its joiner is refused rather than left without an answer.
constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// How far an Rpc's stamp may lie from ServerTime, either way, before OnRpc replaces it.
constexpr double kRpcStampSlackSeconds = 2.0;

// Measures the calling thread only, so it has to be called on the loop's thread, as Timers does.
// stats() then reads the stored figure, whoever asks.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Call it only with an actual refusal: whatever is not TooManyKeys is reported as the size limit.
const char* Reason(PropertyRefusal refusal, bool player) {
  if (refusal == PropertyRefusal::TooManyKeys) return player ? "too many player properties" : "too many room properties";
  return player ? "the player properties would exceed their size limit" : "the room properties would exceed their size limit";
}

json::Value ToJson(const rooms::PropertyValue& v) {
  return std::visit(
      [](const auto& x) -> json::Value {
        using T = std::decay_t<decltype(x)>;
        // JSON has no NaN or infinity, so such numbers become null, just as an empty value does.
        if constexpr (std::is_same_v<T, std::monostate>) return json::Value();
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
          return std::isfinite(x) ? json::Value(static_cast<double>(x)) : json::Value();
        else return json::Value(x);
      },
      v);
}

json::Value ToJson(const rooms::Properties& p) {
  json::Value object = json::Value::MakeObject();
  for (const auto& [key, value] : p) object.Set(key, ToJson(value));
  return object;
}

}  // namespace

// Returns 128 random bits as 32 hex digits, the buffer's 33rd byte being the terminator. Seat
// tokens come from here, and OnResume asks for nothing else, so the value must stay impossible to
// guess.
std::string RandomId() {
  unsigned char raw[16];
  randombytes_buf(raw, sizeof raw);
  char hex[33];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  return hex;
}

RoomsServer::RoomsServer(RoomsConfig config) : config_(std::move(config)) {
  // The system clock is read once here, and ServerTime adds the time elapsed on Clock to it.
  startUnixSeconds_ =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Defined here, where RoomsSession.h is included, because a unique_ptr needs the complete type to
// delete its object.
RoomsServer::~RoomsServer() = default;

double RoomsServer::ServerTime() const {
  return startUnixSeconds_ + std::chrono::duration<double>(Clock::now() - start_).count();
}

// Milliseconds since `start_`, not since the Unix epoch. Deadlines and ages of sessions, seats and
// rooms are kept on this scale, so don't mix them with ServerTime.
std::int64_t RoomsServer::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

// Opens the sockets before it finishes the settings, because the instance's own address may depend
// on the port it gets. On failure it returns early and leaves the later members unset, so Run must
// not follow.
bool RoomsServer::Start(std::string* error) {
  // sodium_init returns 1 when the library was already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) {
    *error = "libsodium cannot start";
    return false;
  }
  net::PeerSettings settings;
  settings.appIdentifier = rooms::protocol::kAppIdentifier;
  settings.listenAddress = config_.listenHost;
  settings.listenPort = config_.listenPort;
  settings.maxConnections = config_.maxConnections;
  settings.peersPerHost = config_.peersPerHost;
  // No network thread is started: Run drives the sockets itself through Pump and Flush.
  settings.ownThread = false;
  settings.maxMessageBytes = kMaxMessageBytes;
  settings.connectsPerSecondPerAddress = config_.connectsPerSecondPerAddress;
  settings.connectBurstPerAddress = config_.connectBurstPerAddress;
  if (!config_.webSocketListen.empty() &&
      !servers::SplitHostPort(config_.webSocketListen, &settings.webSocketAddress, &settings.webSocketPort)) {
    *error = "the WebSocket address must be HOST:PORT, not \"" + config_.webSocketListen + "\"";
    return false;
  }
  settings.allowedOrigins = config_.allowedOrigins;
  net_ = std::make_unique<net::Server>(settings);
  if (!net_->Start(error)) return false;
  // With a configured port of 0 the real port is known only now. Finishing earlier would derive a
  // `self` ending in ":0", which is refused.
  config_.listenPort = net_->port();
  if (!FinishRoomsConfig(&config_, error)) return false;
  if (!SetCluster(config_.instances, config_.self, error, config_.webSocketInstances)) return false;
  // Created after the settings are finished, since authUrl has then lost its trailing slashes and
  // hookUrl has its default.
  auth_ = std::make_unique<AuthRelay>(config_.authUrl, config_.authSecret, config_.authWorkers, config_.maxPendingAuth);
  hooks_ = std::make_unique<HookSender>(config_.hookUrl, config_.hookSecret, config_.maxPendingHooks);
  if (config_.authUrl.empty()) servers::LogWarning("no authUrl: every sign-in is refused");
  if (!hooks_->enabled()) servers::LogInfo("no hookUrl or hookSecret: forwarded properties go nowhere");
  servers::LogInfo("room service listening on " + config_.listenHost + ":" + std::to_string(port()) +
                   (webSocketPort() ? ", WebSocket on " + settings.webSocketAddress + ":" + std::to_string(webSocketPort()) : "") +
                   " (instance " + std::to_string(selfIndex_ + 1) + " of " + std::to_string(config_.instances.size()) + ")");
  return true;
}

int RoomsServer::port() const { return net_ ? net_->port() : 0; }
int RoomsServer::webSocketPort() const { return net_ ? net_->webSocketPort() : 0; }

// Checks a copy, so a list that is refused leaves the settings, the hash and `selfIndex_` as they
// were. The same instance order serves the hash's indexes and both address lists.
bool RoomsServer::SetCluster(std::vector<std::string> instances, std::string self, std::string* error,
                             std::vector<std::string> webSocketInstances) {
  RoomsConfig c = config_;
  c.instances = std::move(instances);
  c.self = std::move(self);
  c.webSocketInstances = std::move(webSocketInstances);
  if (!FinishRoomsConfig(&c, error)) return false;
  config_ = c;
  cluster_ = std::make_unique<ConsistentHash>(config_.instances);
  // The search always finds an entry, since FinishRoomsConfig has just refused a `self` that is
  // not in the list.
  selfIndex_ = static_cast<int>(std::find(config_.instances.begin(), config_.instances.end(), config_.self) -
                                config_.instances.begin());
  return true;
}

// Run looks at the flag between passes, so the pass in progress still completes, flush included.
void RoomsServer::Stop() { stop_ = true; }

// One pass receives, handles, takes in sign-in results, runs due timers and flushes. The flush
// comes last so that whatever these steps queued with SendTo goes out in the same pass.
void RoomsServer::Run() {
  // Each pass of the sockets walks every peer slot of a host that has datagrams, whatever the
  // number that came. With thousands of connections that walk costs more than the few
  // messages a pass right after the last one finds, so under a steady trickle the loop waits
  // between passes until each walk carries several messages: at most a third of the loop's
  // time goes to walking. The walk's cost is learnt from busy passes that found nothing.
  const auto spin = std::chrono::microseconds(config_.busyPollMicroseconds);
  Clock::duration walk{0}, walkSample = Clock::duration::max();
  int walkSamples = 0;
  Clock::time_point lastMessage{};
  bool busy = false;
  while (!stop_) {
    auto passStart = Clock::now();
    // After a busy pass it does not wait, as more may follow at once. When idle it waits up to a
    // millisecond, which also bounds how late a sign-in result or Stop is noticed.
    net_->Pump(std::chrono::milliseconds(busy ? 0 : 1));
    auto pumped = Clock::now();
    int handled = 0;
    while (auto message = net_->ReadMessage()) {
      Handle(*message);
      net_->Recycle(std::move(message));
      ++handled;
    }
    OnAuthResults();
    std::int64_t now = NowMs();
    // Timers run at most every 100 ms, so a deadline may take effect that much late.
    if (now >= nextTimersMs_) {
      nextTimersMs_ = now + 100;
      Timers();
    }
    net_->Flush();
    // Only busy passes are sampled: the others may have waited in Pump, and that wait would be
    // taken for the cost of the walk.
    if (handled == 0 && busy) {
      // The least of a few dozen: a pass the system preempted says nothing about the walk.
      walkSample = std::min(walkSample, pumped - passStart);
      if (++walkSamples == 32) {
        walk = walkSample;
        walkSample = Clock::duration::max();
        walkSamples = 0;
      }
    }
    if (handled > 0) lastMessage = Clock::now();
    // With busyPollMicroseconds 0 the second test is never true, so the loop stays busy for just
    // one pass after the last message.
    busy = handled > 0 || Clock::now() - lastMessage < spin;
    if (handled > 0 && spin.count() == 0) {
      // With a walk of 100 microseconds, the next pass starts no sooner than 300 after this one
      // began. Until 32 samples are in, `walk` is 0 and there is no pause. A remainder of 20
      // microseconds or less is not worth a sleep.
      auto next = passStart + 3 * walk;
      if (next - Clock::now() > std::chrono::microseconds(20)) std::this_thread::sleep_until(next);
    }
  }
  net_->Shutdown("server shutting down");
  // Drained before the last stats line, so that line includes what became of these hooks.
  hooks_->Drain(5.0);
  LogStats(true);
}

// Before Start the network, sign-in and hook parts do not exist yet, and their figures keep the
// defaults of RoomsStats.
RoomsStats RoomsServer::stats() const {
  RoomsStats s;
  s.sessions = counters_.sessions;
  s.rooms = counters_.rooms;
  s.messagesIn = counters_.in;
  s.messagesOut = counters_.out;
  s.malformed = counters_.malformed;
  s.rateLimited = counters_.rateLimited;
  s.refused = counters_.refused;
  s.redirects = counters_.redirects;
  s.restampedRpcs = counters_.restamped;
  s.loopCpuSeconds = counters_.cpu;
  if (net_) {
    net::NetStats n = net_->stats();
    s.datagramsOut = n.datagramsSent;
    s.sendCalls = n.sendCalls;
    s.connectRequestsDropped = n.droppedConnectRequests;
    s.abandonedHandshakes = n.abandonedHandshakes;
  }
  if (auth_) {
    s.authAccepted = auth_->accepted();
    s.authRefused = auth_->refused();
  }
  if (hooks_) {
    s.hooksSent = hooks_->sent();
    s.hooksFailed = hooks_->failed();
    s.hooksDropped = hooks_->dropped();
  }
  return s;
}

// The entry point for whatever the network delivers. A session exists from Connected to
// Disconnected, and data for an unknown connection is ignored.
void RoomsServer::Handle(net::Message& message) {
  if (message.kind() == net::MessageKind::StatusChanged) {
    if (message.status() == net::ConnectionStatus::Connected) Opened(message.connection());
    else if (message.status() == net::ConnectionStatus::Disconnected) Closed(message.connection(), message.reason());
    return;
  }
  auto it = sessions_.find(message.connection().id());
  if (it == sessions_.end()) return;
  Session& s = *it->second;
  ++counters_.in;
  // Set even for messages that are then dropped, since they still prove the link is alive.
  // HoldSeat counts the grace period from this moment.
  s.lastHeardMs = NowMs();
  // Counted as it arrives, dropped or not, as the client counts what it sent.
  const auto bytes = message.bytes();
  // Pings stay out of the count, as pongs stay out of `sent`. Hello and Resume arrive before the
  // state is Ready, so they are not counted either. OnResume returns this number to tell the
  // client which of its messages arrived.
  if (s.state == Session::State::Ready && !bytes.empty() && bytes[0] != static_cast<std::uint8_t>(Op::Ping)) ++s.received;
  // A closing session stays in the map until Disconnected arrives, and until then its messages
  // must have no effect.
  if (s.closing || !Allow(s)) return;
  Dispatch(s, message.reader());
}

void RoomsServer::Opened(const net::Connection& connection) {
  auto s = std::make_unique<Session>();
  s->connection = connection;
  s->openedMs = s->refilledMs = s->lastHeardMs = NowMs();
  // The bucket starts full, so a new connection may send a whole burst at once.
  s->tokens = config_.messageBurst;
  sessions_[connection.id()] = std::move(s);
  counters_.sessions = sessions_.size();
}

void RoomsServer::Closed(const net::Connection& connection, const std::string& reason) {
  auto it = sessions_.find(connection.id());
  if (it == sessions_.end()) return;
  // Either way the session has let go of its room before it is erased. With a held seat the room
  // keeps the member, otherwise the others hear that it left.
  if (HoldsSeat(*it->second, reason)) HoldSeat(*it->second);
  else LeaveRoom(*it->second, false);
  sessions_.erase(it);
  counters_.sessions = sessions_.size();
}

// A token bucket refilled from the time passed since the last message. At 100 messages a second,
// 50 ms bring back 5 tokens, and the total never exceeds messageBurst.
bool RoomsServer::Allow(Session& s) {
  std::int64_t now = NowMs();
  s.tokens = std::min<double>(config_.messageBurst, s.tokens + (now - s.refilledMs) * config_.messagesPerSecond / 1000.0);
  s.refilledMs = now;
  if (s.tokens >= 1) {
    s.tokens -= 1;
    return true;
  }
  ++counters_.rateLimited;
  // A peer that keeps sending far past its allowance is not a slow game.
  if (++s.limited > static_cast<std::uint64_t>(config_.messageBurst) * 10) {
    servers::LogWarning("closing " + s.connection.remoteAddress() + ": too many messages");
    s.closing = true;
    s.connection.Disconnect("too many messages");
  }
  return false;
}

// Counts a message that could not be read or came out of turn. The sender gets no answer, unlike
// with Refuse, which is for well-formed requests that cannot be granted.
void RoomsServer::Malformed(Session& s, const char* what) {
  ++counters_.malformed;
  if (++s.malformed == kMaxMalformed) {
    servers::LogWarning("closing " + s.connection.remoteAddress() + ": malformed messages (last: " + what + ")");
    s.closing = true;
    s.connection.Disconnect("malformed messages");
  }
}

// The operation's code goes back with the reason, so the client can tell which request failed.
void RoomsServer::Refuse(Session& s, std::uint8_t op, const std::string& reason) {
  ++counters_.refused;
  rooms::protocol::Begin(out_, Op::Refused);
  out_.WriteByte(op);
  out_.WriteString(reason);
  SendTo(s);
}

// Sends what is in `out_` and numbers it. The index is the value of `sent` before it grows, so the
// first message in state Ready, the Welcome, is number 0. Messages sent outside a room are
// numbered but not kept, as there is no seat to resume.
void RoomsServer::SendTo(Session& s) {
  if (s.connection.Send(out_, false)) ++counters_.out;
  // Counted even when the connection is already going: the client then never had it, and a
  // resume sends it again.
  if (s.state == Session::State::Ready) {
    if (s.room) KeepSent(s.sentLog, s.sent, NowMs());
    ++s.sent;
  }
}

// Drops only from the front, so the indexes left in the log have no gaps, which OnResume relies
// on. Making room before the push keeps the log at kMaxKept entries or fewer.
void RoomsServer::KeepSent(std::deque<Logged>& log, std::uint32_t index, std::int64_t now) {
  while (!log.empty() && (now - log.front().ms > kKeepSentMs || log.size() >= kMaxKept)) log.pop_front();
  log.push_back({now, index, out_.bytes()});
}

// Sends `out_` to the present members other than `except`. A member's session id may name a live
// connection or a held seat, so both maps are tried.
void RoomsServer::Broadcast(Room& room, std::int32_t except) {
  for (const Member& m : room.members()) {
    if (!m.present || m.actor == except) continue;
    if (auto it = sessions_.find(m.session); it != sessions_.end()) {
      SendTo(*it->second);
    } else if (auto h = held_.find(m.session); h != held_.end()) {
      // Kept whole while the seat is held: all of it is what the member missed.
      h->second.log.push_back({NowMs(), h->second.nextIndex++, out_.bytes()});
    }
  }
}

// Until sign-in is complete only a ping, and one Hello or Resume, are accepted. A second Hello
// while the first is being checked counts as malformed.
void RoomsServer::Dispatch(Session& s, net::MessageReader& in) {
  auto op = static_cast<Op>(in.ReadByte());
  if (!in.ok()) return Malformed(s, "empty message");
  // The clock runs from the first moment: a client estimates it while it signs in.
  if (op == Op::Ping) return OnPing(s, in);
  if (s.state != Session::State::Ready) {
    if (op == Op::Hello && s.state == Session::State::AwaitingHello) return OnHello(s, in);
    if (op == Op::Resume && s.state == Session::State::AwaitingHello) return OnResume(s, in);
    return Malformed(s, "a message before signing in");
  }
  switch (op) {
    case Op::JoinLobby:
      s.inLobby = true;
      rooms::protocol::Begin(out_, Op::JoinedLobby);
      return SendTo(s);
    case Op::JoinOrCreate: return OnJoinOrCreate(s, in);
    case Op::LeaveRoom:
      if (!s.room) return Refuse(s, static_cast<std::uint8_t>(op), "not in a room");
      return LeaveRoom(s, true);
    case Op::SetPlayerProps: return OnSetPlayerProps(s, in);
    case Op::SetRoomProps: return OnSetRoomProps(s, in);
    case Op::SetNickname: return OnSetNickname(s, in);
    case Op::SetMaster: return OnSetMaster(s, in);
    case Op::Instantiate: return OnInstantiate(s, in);
    case Op::Rpc: return OnRpc(s, in);
    default: return Malformed(s, "unknown operation");
  }
}

void RoomsServer::OnPing(Session& s, net::MessageReader& in) {
  double clientTime = in.ReadDouble();
  if (!in.ok()) return Malformed(s, "ping");
  rooms::protocol::Begin(out_, Op::Pong);
  out_.WriteDouble(clientTime);
  out_.WriteDouble(ServerTime());
  // Pongs leave at once: a pong held until the loop's flush would tell the client the
  // service's clock late.
  if (s.connection.Send(out_, true)) ++counters_.out;
}

// Checks what can be checked here and hands the rest to the sign-in workers. The claimed identity
// is stored at once, but it opens nothing until OnAuthResults makes the session Ready.
void RoomsServer::OnHello(Session& s, net::MessageReader& in) {
  rooms::protocol::Hello hello;
  if (!rooms::protocol::Read(in, &hello)) return Malformed(s, "hello");
  auto fail = [&](const std::string& reason) {
    rooms::protocol::Begin(out_, Op::AuthFailed);
    out_.WriteString(reason);
    s.connection.Send(out_, true);
    s.closing = true;
    s.connection.Disconnect("authentication failed: " + reason);
  };
  if (hello.version != rooms::protocol::kVersion) return fail("this client speaks another protocol version");
  if (hello.user.empty() || hello.gameVersion.empty()) return fail("the user and the game version are required");
  s.gameVersion = hello.gameVersion;
  s.user = hello.user;
  s.nickname = hello.username;
  // Set before Submit, so that no further Hello can be queued for this session.
  s.state = Session::State::Authenticating;
  if (!auth_->Submit({s.connection.id(), hello.user, hello.username, hello.ticket}))
    fail("the service is busy: try again");
}

void RoomsServer::OnAuthResults() {
  for (AuthResult& r : auth_->TakeResults()) {
    auto it = sessions_.find(r.session);
    // The client may have gone, or been closed by the sign-in timeout, while its request was out.
    // For this reason the result carries an id rather than a pointer.
    if (it == sessions_.end() || it->second->closing) continue;
    Session& s = *it->second;
    if (!r.ok) {
      rooms::protocol::Begin(out_, Op::AuthFailed);
      out_.WriteString(r.reason);
      s.connection.Send(out_, true);
      s.closing = true;
      s.connection.Disconnect("authentication failed: " + r.reason);
      continue;
    }
    // Set before SendTo, so the Welcome is counted as the first numbered message.
    s.state = Session::State::Ready;
    rooms::protocol::Begin(out_, Op::Welcome);
    out_.WriteString(s.user);
    out_.WriteString(s.nickname);
    rooms::protocol::Write(out_, r.answer);
    out_.WriteDouble(ServerTime());
    SendTo(s);
  }
}

// Checks in turn the session, the owning instance, the matchmaker's pass and the limits, and only
// then creates or enters the room. The room itself does not list the player until Join, so a
// failure before that leaves no member to remove.
void RoomsServer::OnJoinOrCreate(Session& s, net::MessageReader& in) {
  rooms::protocol::JoinRequest request;
  if (!rooms::protocol::Read(in, &request)) return Malformed(s, "join request");
  auto fail = [&](rooms::protocol::JoinError error, const std::string& reason) {
    rooms::protocol::Begin(out_, Op::JoinFailed);
    out_.WriteByte(static_cast<std::uint8_t>(error));
    out_.WriteString(reason);
    SendTo(s);
  };
  if (s.room) return fail(rooms::protocol::JoinError::AlreadyInRoom, "already in a room: leave it first");
  // The owner follows from the room's name alone, without the game version. The result is an index
  // into `instances` and, in the same order, into `webSocketInstances`.
  int owner = cluster_->InstanceFor(request.room);
  if (owner != selfIndex_) {
    // A browser reaches the other instance at its WebSocket address, a UDP client at its own.
    const bool web = s.connection.overWebSocket();
    if (web && config_.webSocketInstances.empty())
      return fail(rooms::protocol::JoinError::Busy, "this room's instance is not listed for WebSocket clients");
    std::string host;
    int port = 0;
    // The result needs no check: FinishRoomsConfig has already split each of these addresses
    // successfully.
    servers::SplitHostPort(web ? config_.webSocketInstances[owner] : config_.instances[owner], &host, &port);
    ++counters_.redirects;
    rooms::protocol::Begin(out_, Op::Redirect);
    out_.WriteString(request.room);
    out_.WriteString(host);
    out_.WriteUInt16(static_cast<std::uint16_t>(port));
    return SendTo(s);
  }
  // Clients of different game versions get separate rooms under one name. Without the separator,
  // version "1" with room "2a" and version "12" with room "a" would share the key "12a".
  std::string key = s.gameVersion + '\x1f' + request.room;
  auto it = rooms_.find(key);
  bool created = it == rooms_.end();
  int side = 0;
  if (!config_.pairingSecret.empty()) {
    auto pass = PairingPassOf(s, request.room);
    if (!pass) return fail(rooms::protocol::JoinError::Invalid, "rooms are made and entered only with the matchmaker's pass to them");
    // The pass opens the room for a short while; a player back in its own seat (a dropped link
    // mid-duel) comes in whenever it returns.
    const bool returning = !created && it->second->HoldsSeat(pass->side, s.user);
    // The distance counts both ways: with a limit of 120 seconds, a pass stamped 130 seconds ago
    // and one stamped 130 seconds ahead are both refused.
    if (!returning && std::abs(ServerTime() - static_cast<double>(pass->timeMs) / 1000.0) > config_.pairingMaxAgeSeconds)
      return fail(rooms::protocol::JoinError::Invalid, "the matchmaker's pass to this room has expired: search again");
    // A new room does not exist yet at this point, so its first seat is taken after it is made.
    if (!created && !it->second->TakeSeat(pass->side, s.user))
      return fail(rooms::protocol::JoinError::Invalid, "that side of the room is another player's");
    side = pass->side;
  }
  if (created) {
    // Rooms kept empty for their time to live count too, as they are still in `rooms_`.
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms)
      return fail(rooms::protocol::JoinError::Busy, "the service holds as many rooms as it may");
    // One player must not fill the service for everyone: its rooms count until they go.
    if (s.roomsMade >= config_.maxRoomsPerSession || roomsMadeBy_[s.user] >= config_.maxRoomsPerPlayer)
      return fail(rooms::protocol::JoinError::Busy, "this player holds as many rooms as it may");
    rooms::protocol::RoomOptions options = request.options;
    // 0 means the client set no limit, so it gets the highest one allowed, as does a request above
    // it.
    if (options.maxPlayers == 0 || options.maxPlayers > rooms::protocol::kMaxPlayersPerRoom)
      options.maxPlayers = rooms::protocol::kMaxPlayersPerRoom;
    // A client asking for 300,000 ms under a limit of 60,000 gets 60,000.
    options.emptyRoomTtlMs = std::min<std::uint32_t>(options.emptyRoomTtlMs, config_.maxEmptyRoomTtlMs);
    auto room = std::make_unique<Room>(request.room, RandomId(), options);
    room->creator = s.user;
    room->creatorSession = s.connection.id();
    // Both counters, for the session and for the player, are taken back in EraseRoom. A new way to
    // make or remove rooms has to keep the pair balanced.
    ++s.roomsMade;
    ++roomsMadeBy_[s.user];
    it = rooms_.emplace(key, std::move(room)).first;
    counters_.rooms = rooms_.size();
    if (side) it->second->TakeSeat(side, s.user);
  } else if (it->second->full()) {
    return fail(rooms::protocol::JoinError::Full, "the room is full");
  } else if (!SnapshotFits(*it->second, s)) {
    return fail(rooms::protocol::JoinError::Busy, "the room holds more than a joining player can be sent");
  }
  Room& room = *it->second;
  // The client's claim is copied before the pass overwrites it, so the two can be compared further
  // down.
  const rooms::PropertyValue claimed = s.properties.count(kIsTeam1) ? s.properties[kIsTeam1] : rooms::PropertyValue{};
  if (side) s.properties[kIsTeam1] = side == 1;
  // The plain pointer stays good because the map owns the room through a unique_ptr and EraseRoom
  // is called only when nobody is present.
  s.room = &room;
  s.roomKey = key;
  s.actor = room.Join(s.connection.id(), s.user, s.nickname, s.properties);
  // Sent once `s.room` is set, so the snapshot itself is kept and can be sent again on a resume.
  rooms::protocol::Begin(out_, Op::JoinedRoom);
  rooms::protocol::Write(out_, room.Snapshot(s.actor, created));
  SendTo(s);
  if (side && !(claimed == s.properties[kIsTeam1])) {
    // The client holds its own claim: it hears the side it was given like any change.
    rooms::protocol::Begin(out_, Op::PlayerPropsChanged);
    out_.WriteInt32(s.actor);
    rooms::protocol::Write(out_, rooms::Properties{{kIsTeam1, s.properties[kIsTeam1]}});
    SendTo(s);
  }
  IssueSeatToken(s);
  // Begun only now because IssueSeatToken used `out_` as well. The joiner is left out, as its
  // snapshot already tells it who is there.
  rooms::protocol::Begin(out_, Op::PlayerEntered);
  rooms::protocol::Write(out_, rooms::protocol::PlayerInfo{s.actor, s.user, s.nickname, s.properties});
  Broadcast(room, s.actor);
}

// The pass travels as an ordinary player property set before joining. A missing one, a value that
// is not text, or one that ReadPairing rejects for this room gives nullopt.
std::optional<servers::PairingPass> RoomsServer::PairingPassOf(const Session& s, const std::string& room) const {
  auto pass = s.properties.find(net::matchmaking::kPairingProperty);
  const std::string* text = pass == s.properties.end() ? nullptr : std::get_if<std::string>(&pass->second);
  return text ? servers::ReadPairing(config_.pairingSecret, room, *text) : std::nullopt;
}

// Writes the snapshot as it would be with the newcomer added and measures it against 65,536 bytes.
// This overwrites `out_`, so it must not be called with an unsent message there.
bool RoomsServer::SnapshotFits(const Room& room, const Session& s) {
  rooms::protocol::RoomSnapshot snapshot = room.Snapshot(0, false);
  snapshot.players.push_back({0, s.user, s.nickname, s.properties});
  rooms::protocol::Begin(out_, Op::JoinedRoom);
  rooms::protocol::Write(out_, snapshot);
  return out_.bytes().size() <= kMaxMessageBytes;
}

// Gives the room back to its maker's limits, then returns the iterator after it so that Timers can
// go on. The caller updates `counters_.rooms`.
RoomsServer::RoomMap::iterator RoomsServer::EraseRoom(RoomMap::iterator it) {
  const Room& room = *it->second;
  // The maker's connection may be long gone, for instance after a resume on another one. The count
  // by player still holds then.
  if (auto maker = sessions_.find(room.creatorSession); maker != sessions_.end()) --maker->second->roomsMade;
  // Entries are removed at zero, so the map does not grow with each player who ever made a room.
  if (auto made = roomsMadeBy_.find(room.creator); made != roomsMadeBy_.end() && --made->second <= 0)
    roomsMadeBy_.erase(made);
  return rooms_.erase(it);
}

// Clears the session first and vacates the seat afterwards, because VacateSeat may destroy the
// room and `s.room` would dangle. Key and actor are copied beforehand for the same reason.
void RoomsServer::LeaveRoom(Session& s, bool tellSelf) {
  if (!s.room) return;
  const std::string key = s.roomKey;
  const std::int32_t actor = s.actor;
  seats_.erase(s.seatToken);
  s.seatToken.clear();
  s.room = nullptr;
  s.roomKey.clear();
  s.actor = 0;
  // The next room must start with an empty log, or a resume there would replay messages of this
  // one.
  s.sentLog.clear();
  VacateSeat(key, actor);
  if (tellSelf) {
    rooms::protocol::Begin(out_, Op::LeftRoom);
    SendTo(s);
  }
}

// Takes a member out of its room, whether it left, its held seat ran out or its resume failed. It
// works by key rather than by pointer, as a held seat has no session.
void RoomsServer::VacateSeat(const std::string& roomKey, std::int32_t actor) {
  auto it = rooms_.find(roomKey);
  if (it == rooms_.end()) return;
  Room& room = *it->second;
  auto newMaster = room.Leave(actor);
  rooms::protocol::Begin(out_, Op::PlayerLeft);
  out_.WriteInt32(actor);
  Broadcast(room);
  if (newMaster) {
    rooms::protocol::Begin(out_, Op::MasterChanged);
    out_.WriteInt32(*newMaster);
    Broadcast(room);
  }
  // A room with no time to live goes at once. Otherwise Timers removes it once `emptySinceMs` is
  // old enough. After EraseRoom neither `room` nor `it` may be used.
  if (room.presentCount() == 0) {
    room.emptySinceMs = NowMs();
    if (room.options().emptyRoomTtlMs == 0) {
      EraseRoom(it);
      counters_.rooms = rooms_.size();
    }
  }
}

// Works both in a room and before joining one, where the properties wait in the session for the
// next join. That is also how a matchmaker's pass gets there.
void RoomsServer::OnSetPlayerProps(Session& s, net::MessageReader& in) {
  bool forward = in.ReadBool();
  rooms::Properties change;
  if (!rooms::protocol::Read(in, &change)) return Malformed(s, "player properties");
  auto op = static_cast<std::uint8_t>(Op::SetPlayerProps);
  Member* m = s.room ? s.room->Find(s.actor) : nullptr;
  if (m && !config_.pairingSecret.empty())
    for (const char* key : {kIsTeam1, net::matchmaking::kPairingProperty}) {
      auto asked = change.find(key);
      auto held = m->properties.find(key);
      // Repeating the held value is allowed, so a client may resend its full set. With isTeam1
      // held as true, a change to false refuses the whole request, other keys included.
      if (asked != change.end() && (held == m->properties.end() || !(asked->second == held->second)))
        return Refuse(s, op, std::string(key) + " comes from the matchmaker's pairing and stays as it is");
    }
  if (m) {
    if (auto refusal = s.room->SetPlayerProperties(*m, change); refusal != PropertyRefusal::None)
      return Refuse(s, op, Reason(refusal, true));
    // The session's copy follows the member's, so the next join and a held seat carry the current
    // values.
    s.properties = m->properties;
  } else {
    auto refusal = Room::Check(s.properties, change, rooms::protocol::kMaxPlayerPropertyBytes);
    if (refusal != PropertyRefusal::None) return Refuse(s, op, Reason(refusal, true));
    rooms::Merge(s.properties, change);
    return;
  }
  rooms::protocol::Begin(out_, Op::PlayerPropsChanged);
  out_.WriteInt32(s.actor);
  rooms::protocol::Write(out_, change);
  // The setter is not left out: it hears its own change in the same order as everyone else.
  Broadcast(*s.room);
  if (forward) Forward(*s.room, *m, room_hook::kPlayerProperties, change, s.actor);
}

void RoomsServer::OnSetRoomProps(Session& s, net::MessageReader& in) {
  bool forward = in.ReadBool();
  rooms::Properties change;
  if (!rooms::protocol::Read(in, &change)) return Malformed(s, "room properties");
  auto op = static_cast<std::uint8_t>(Op::SetRoomProps);
  if (!s.room) return Refuse(s, op, "not in a room");
  Member* m = s.room->Find(s.actor);
  if (auto refusal = s.room->SetRoomProperties(*m, change); refusal != PropertyRefusal::None)
    return Refuse(s, op, Reason(refusal, false));
  rooms::protocol::Begin(out_, Op::RoomPropsChanged);
  out_.WriteInt32(s.actor);
  rooms::protocol::Write(out_, change);
  Broadcast(*s.room);
  // 0 stands for no target, and Forward then omits that field, since the change concerns the room
  // rather than a player.
  if (forward) Forward(*s.room, *m, room_hook::kRoomProperties, change, 0);
}

void RoomsServer::OnSetNickname(Session& s, net::MessageReader& in) {
  std::string name;
  if (!rooms::protocol::ReadText(in, 64, &name)) return Malformed(s, "nickname");
  s.nickname = name;
  if (!s.room) return;
  // The name lives in the session, for later joins, and in the member, for snapshots and hooks.
  // Both must change together.
  if (Member* m = s.room->Find(s.actor)) m->nickname = name;
  rooms::protocol::Begin(out_, Op::NicknameChanged);
  out_.WriteInt32(s.actor);
  out_.WriteString(name);
  Broadcast(*s.room);
}

void RoomsServer::OnSetMaster(Session& s, net::MessageReader& in) {
  std::int32_t actor = in.ReadInt32();
  if (!in.ok()) return Malformed(s, "master");
  auto op = static_cast<std::uint8_t>(Op::SetMaster);
  if (!s.room) return Refuse(s, op, "not in a room");
  // The role passes only from its present holder, so two clients cannot both claim it. When the
  // master leaves, VacateSeat announces the successor instead.
  if (s.room->master() != s.actor) return Refuse(s, op, "only the master client hands the role over");
  if (!s.room->SetMaster(actor)) return Refuse(s, op, "no such player in the room");
  rooms::protocol::Begin(out_, Op::MasterChanged);
  out_.WriteInt32(actor);
  Broadcast(*s.room);
}

void RoomsServer::OnInstantiate(Session& s, net::MessageReader& in) {
  std::string prefab;
  rooms::protocol::Pose pose;
  if (!rooms::protocol::ReadText(in, rooms::protocol::kMaxTextBytes, &prefab) || prefab.empty() ||
      !rooms::protocol::Read(in, &pose))
    return Malformed(s, "instantiate");
  auto op = static_cast<std::uint8_t>(Op::Instantiate);
  if (!s.room) return Refuse(s, op, "not in a room");
  auto object = s.room->AddObject(prefab, pose, s.actor);
  if (!object) return Refuse(s, op, "the room holds as many objects as it may");
  rooms::protocol::Begin(out_, Op::ObjectCreated);
  rooms::protocol::Write(out_, *object);
  // The creator gets this message too and so learns of the object as the room recorded it.
  Broadcast(*s.room);
}

void RoomsServer::OnRpc(Session& s, net::MessageReader& in) {
  rooms::protocol::RpcCall call;
  if (!rooms::protocol::Read(in, &call)) return Malformed(s, "remote call");
  auto op = static_cast<std::uint8_t>(Op::Rpc);
  if (!s.room) return Refuse(s, op, "not in a room");
  if (!s.room->HasObject(call.viewId)) return Refuse(s, op, "no object with that view id");
  // The sender stamps the call with its estimate of this clock and has already run it with
  // that stamp; a stamp far from the clock is a broken or lying client, and gets the clock's.
  double now = ServerTime();
  // The test for a finite value is needed because comparisons with NaN are false, so NaN would
  // pass the distance check. With the clock at 100.0, a stamp of 98.5 stays and one of 97.9
  // becomes 100.0.
  if (!std::isfinite(call.serverTime) || std::fabs(call.serverTime - now) > kRpcStampSlackSeconds) {
    call.serverTime = now;
    ++counters_.restamped;
  }
  // Taken from the session, so a client cannot call in another player's name.
  call.sender = s.actor;
  rooms::protocol::Begin(out_, Op::RpcArrived);
  rooms::protocol::Write(out_, call);
  Broadcast(*s.room, s.actor);
}

// Reports a property change to the game server along with the state of all the room's members.
// Call it after the change is applied, so that the member list already shows the new values.
void RoomsServer::Forward(const Room& room, const Member& setter, const char* event, const rooms::Properties& change,
                          std::int32_t target) {
  if (!hooks_->enabled()) return;
  json::Value hook = json::Value::MakeObject();
  hook.Set(room_hook::kEvent, event);
  hook.Set(room_hook::kRoom, room.name());
  hook.Set(room_hook::kRoomId, room.id());
  hook.Set(room_hook::kTime, static_cast<std::int64_t>(ServerTime() * 1000));
  hook.Set(room_hook::kActor, setter.actor);
  if (target) hook.Set(room_hook::kTarget, target);
  hook.Set(room_hook::kChanged, ToJson(change));
  json::Value& actors = hook.Set(room_hook::kActors, json::Value::MakeArray());
  for (const Member& m : room.members()) {
    json::Value& a = actors.Push(json::Value::MakeObject());
    a.Set(room_hook::kActorNr, m.actor);
    a.Set(room_hook::kUser, m.user);
    a.Set(room_hook::kName, m.nickname);
    // Members who are no longer present are listed too, and this flag tells them apart.
    a.Set(room_hook::kPresent, m.present);
    a.Set(room_hook::kProperties, ToJson(m.properties));
    a.Set(room_hook::kRoomPropertiesSet, ToJson(m.roomPropsSet));
  }
  hooks_->Send(json::Write(hook));
}

// The housekeeping of the loop. Seats expire before the rooms are looked at, and a room emptied
// that way starts its time to live now.
void RoomsServer::Timers() {
  std::int64_t now = NowMs();
  ExpireHeldSeats(now);
  for (auto& [id, s] : sessions_)
    if (s->state != Session::State::Ready && !s->closing &&
        now - s->openedMs > static_cast<std::int64_t>(config_.helloTimeoutSeconds * 1000)) {
      // Covers a sign-in still being checked as well as a client that never sent Hello. The
      // session is only marked here and leaves the map in Closed, so the loop over `sessions_` is
      // not disturbed.
      s->closing = true;
      s->connection.Disconnect("no sign-in in time");
    }
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    const Room& room = *it->second;
    // A room emptied at 5,000 with a time to live of 60,000 goes on the first run at 65,000 or
    // later.
    if (room.presentCount() == 0 && now - room.emptySinceMs >= room.options().emptyRoomTtlMs) it = EraseRoom(it);
    else ++it;
  }
  counters_.rooms = rooms_.size();
  counters_.cpu = ThreadCpuSeconds();
  if (config_.statsSeconds > 0 && now >= nextStatsMs_) {
    // The first run only records the starting figures, so nothing is logged until they change.
    if (nextStatsMs_ != 0) LogStats(false);
    else lastStats_ = StatsText();
    nextStatsMs_ = now + static_cast<std::int64_t>(config_.statsSeconds * 1000);
  }
}

void RoomsServer::LogStats(bool always) {
  std::string line = StatsText();
  // A quiet minute writes nothing: the line would repeat the last one (or the empty start).
  if (!always && line == lastStats_) return;
  lastStats_ = line;
  servers::LogInfo(line);
}

// The figures are totals since the start, not per interval, so an unchanged line means nothing it
// counts has moved. It needs `net_`, so it may run only after Start has created it.
std::string RoomsServer::StatsText() const {
  RoomsStats s = stats();
  net::NetStats n = net_->stats();
  return std::string("stats: ") + std::to_string(s.sessions) + " connections, " + std::to_string(s.rooms) +
                   " rooms, messages " + std::to_string(s.messagesIn) + " in / " + std::to_string(s.messagesOut) +
                   " out in " + std::to_string(s.datagramsOut) + " datagrams, malformed " + std::to_string(s.malformed + n.droppedMalformed) + ", oversized " +
                   std::to_string(n.droppedOversized) + ", rate-limited " + std::to_string(s.rateLimited) +
                   ", refused " + std::to_string(s.refused) + ", connection requests dropped " +
                   std::to_string(s.connectRequestsDropped) + ", handshakes given up " +
                   std::to_string(s.abandonedHandshakes) + ", sign-ins " + std::to_string(s.authAccepted) +
                   " accepted / " + std::to_string(s.authRefused) + " refused, redirects " +
                   std::to_string(s.redirects) + ", hooks " + std::to_string(s.hooksSent) + " sent / " +
                   std::to_string(s.hooksFailed) + " failed / " + std::to_string(s.hooksDropped) + " dropped";
}

}  // namespace rooms_server
