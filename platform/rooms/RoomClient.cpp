/*
 * Signs in to the room service, joins rooms, and keeps the room's state in step with the service's
 * events. A network thread, or Service where there are no threads, pumps the connection, and Drain
 * queues what arrives in incoming_. Service, on the game's thread, takes the queue one message at
 * a time through Process and OnData, which update room_ and local_ and tell the listeners.
 * Connection, clock, queue and receive count are shared between the threads under mutex_; out_,
 * the send log and the room belong to the game's side. A timed-out link moves the state to
 * Resuming, where sends are logged until OnResumed replays them.
 */
#include "platform/rooms/RoomClient.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/Log.h"
#include "platform/signin/SignInService.h"

namespace rooms {

using protocol::Op;

namespace {

constexpr int kBurstPings = 6;
constexpr double kBurstSpacing = 0.03, kPingInterval = 1.0;
constexpr int kMaxRedirects = 3;
constexpr std::size_t kMaxWaitingRpcs = 256;
// If Service ran within this many seconds, NetworkLoop leaves the pumping to it.
constexpr double kOwnerPumpsSeconds = 0.002;
// What was sent longer ago than a few of the connection's time-outs has arrived (an unanswered
// reliable message closes the connection sooner); the cap bounds a long blackout.
constexpr double kKeepSentSeconds = 20;
constexpr std::size_t kMaxKept = 4096;
constexpr double kMaxGraceSeconds = 600;
// A resume attempt not through by then starts afresh: a connection attempt repeats its request
// ever more slowly, and a link that comes back late in a long wait would be found late.
constexpr double kResumeAttemptSeconds = 1.0;

std::string Param(const AuthValues& auth, const char* key) {
  auto it = auth.parameters.find(key);
  return it == auth.parameters.end() ? std::string() : it->second;
}

}  // namespace

RoomClient::RoomClient() = default;

// The network thread works on this object's members, so it is joined before they are destroyed.
RoomClient::~RoomClient() { StopNetwork(); }

// A steady clock does not jump when the system time is set. Ping stamps, ages and deadlines all
// use it, so they can be compared with each other.
double RoomClient::LocalNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RoomClient::AddListener(RoomListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void RoomClient::RemoveListener(RoomListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class F>
void RoomClient::Notify(F call) {
  // A callback may add or remove listeners: walk a copy.
  std::vector<RoomListener*> listeners = listeners_;
  // Each listener is looked up again in the live list: one that an earlier callback removed is
  // skipped, although the copy still holds it. One added during the round is first called in the
  // next.
  for (RoomListener* l : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
}

// True means that the attempt has begun, not that the service was reached. OnConnectedToMaster
// tells of the sign-in, and OnDisconnected of a connection that failed or ended.
bool RoomClient::ConnectUsingSettings(const AppSettings& settings, const std::string& gameVersion) {
  StopNetwork();
  settings_ = settings;
  gameVersion_ = gameVersion;
  net::PeerSettings peer;
  peer.appIdentifier = settings.appIdentifier;
  peer.ownThread = false;
  peer.maxConnections = 2;  // the old and the new instance during a redirect
  peer.maxMessageBytes = 256 * 1024;  // a crowded room's snapshot
  client_ = std::make_unique<net::Client>(peer);
  std::string error;
  if (!client_->Start(&error)) {
    engine::Debug::LogWarning("room service: the client cannot start: " + error);
    client_.reset();
    return false;
  }
  // Set before ConnectTo, which keeps the old send log if the state is still Resuming.
  state_ = State::Connecting;
  inLobby_ = false;
  room_.reset();
  redirects_ = 0;
  leaving_ = false;
  seatToken_.clear();
  {
    std::lock_guard lock(mutex_);
    incoming_.clear();
  }
  ConnectTo(settings.host, settings.port);
  running_ = true;
  // Without threads (the browser) Service does the loop's work once a frame.
  if (net::Peer::HasNetworkThreads()) thread_ = std::thread([this] { NetworkLoop(); });
  return true;
}

// The thread is joined before client_ goes, since the loop uses client_ without a lock, and
// outside mutex_, which the loop needs to finish its round. The queue is emptied and no listener
// is told, so an owner that stops this way gets no OnDisconnected.
void RoomClient::StopNetwork() {
  if (running_) {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  if (client_) client_->Shutdown("bye");
  client_.reset();
  std::lock_guard lock(mutex_);
  connection_ = {};
  incoming_.clear();
  pinging_ = false;
}

// Replaces the current connection and remembers the address for later resume attempts. The new
// connection is stored before the old one is closed, so the old one's closing status no longer
// matches connection_ and Process passes over it instead of treating it as a loss. The receive
// count and lastHeard_ start again here, so a caller that needs the old values must save them
// first.
void RoomClient::ConnectTo(const std::string& host, int port) {
  roomHost_ = host;
  roomPort_ = port;
  // While resuming, what is sent waits numbered after the lost connection's last messages.
  if (state_ != State::Resuming) {
    sent_ = 0;
    sentLog_.clear();
  }
  attemptStarted_ = LocalNow();
  std::lock_guard lock(mutex_);
  net::Connection old = connection_;
  connection_ = client_->Connect(host, port);
  received_ = 0;
  lastHeard_ = LocalNow();
  pinging_ = false;
  if (old) old.Disconnect("moving to the room's instance");
}

// Marks the end as wanted, so the closing status leads to Lost and not to a resume. connection_
// stays set, because Process would otherwise ignore that status; Service must still be called for
// the listeners to hear of it. The mark holds until ConnectUsingSettings clears it.
void RoomClient::Disconnect() {
  leaving_ = true;
  std::lock_guard lock(mutex_);
  if (connection_) connection_.Disconnect("bye");
}

void RoomClient::NetworkLoop() {
  while (running_) {
    // An owner that calls Service more often than this loop wakes takes the datagrams itself;
    // this thread pumping beside it would only fight it for the connection's lock.
    if (LocalNow() - lastService_.load() < kOwnerPumpsSeconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      client_->Pump(std::chrono::milliseconds(2));
      Drain();
    }
    // Pings go out from this thread even when the owner does the pumping, so they continue while a
    // frame of the game takes long.
    PingIfDue();
  }
}

// The first ping after connecting goes at once, as Drain sets nextPing_ to 0. Connected at 10.00,
// pings leave at 10.00, 10.03 and so on to the sixth at 10.15, then at 11.15 and about once a
// second, which gives the clock several samples early. The message has its own writer because out_
// is used on the game's thread.
void RoomClient::PingIfDue() {
  std::lock_guard lock(mutex_);
  double now = LocalNow();
  if (pinging_ && now >= nextPing_) {
    net::MessageWriter ping;
    protocol::Begin(ping, Op::Ping);
    ping.WriteDouble(now);
    connection_.Send(ping);
    ++pingsSent_;
    nextPing_ = now + (pingsSent_ < kBurstPings ? kBurstSpacing : kPingInterval);
  }
}

void RoomClient::Drain() {
  // Both the network thread and Service drain; one at a time, so the queue keeps the order
  // the messages came in.
  std::lock_guard drain(drainMutex_);
  while (auto message = client_->ReadMessage()) {
    // Read before mutex_ is taken, so that waiting for the lock does not lengthen the measured
    // round trip.
    double arrived = LocalNow();
    auto bytes = message->bytes();
    std::lock_guard lock(mutex_);
    bool current = message->connection() == connection_;
    if (current && message->kind() == net::MessageKind::Data) lastHeard_ = arrived;
    const bool pong = !bytes.empty() && bytes[0] == static_cast<std::uint8_t>(Op::Pong);
    // Pongs are left out, as the resume count requires. Counting on arrival agrees with what gets
    // processed: the closing status is queued behind these messages, so they have been handled by
    // the time BeginResume saves the count.
    if (current && message->kind() == net::MessageKind::Data && !pong) ++received_;
    // A pong is used up here and not queued, so the clock stays current while dispatch is paused.
    // One from a connection already left is dropped, since its server time may be another
    // instance's.
    if (message->kind() == net::MessageKind::Data && pong) {
      net::MessageReader in(bytes);
      in.ReadByte();
      double sent = in.ReadDouble(), serverTime = in.ReadDouble();
      if (in.ok() && current) clock_.AddSample(sent, serverTime, arrived);
    } else {
      if (current && message->kind() == net::MessageKind::StatusChanged &&
          message->status() == net::ConnectionStatus::Connected) {
        pinging_ = true;
        pingsSent_ = 0;
        nextPing_ = 0;
        // The new connection may lead to another instance with a clock of its own.
        clock_.Restart();
      }
      // The bytes are copied because the message is recycled below. The connection goes along so
      // that Process can still tell, perhaps much later, whether the entry belongs to the current
      // one.
      incoming_.push_back({message->kind(), message->status(), message->reason(), message->connection(),
                           {bytes.begin(), bytes.end()}});
    }
    client_->Recycle(std::move(message));
  }
}

// During a resume, true means that the message waits in the log, not that it has left.
bool RoomClient::Send(const net::MessageWriter& message) {
  // While the seat is being taken back, messages wait among the lost connection's last ones
  // and go with them once it is back.
  if (state_ == State::Resuming) {
    Keep(message);
    return true;
  }
  bool ok = false;
  {
    std::lock_guard lock(mutex_);
    ok = connection_ && connection_.Send(message);
  }
  // Logged even when the send failed: the link may just have dropped, and a resume then sends the
  // message again. Hello goes out before the state is Ready, so it is neither counted nor kept.
  if (state_ == State::Ready) Keep(message);
  return ok;
}

void RoomClient::Keep(const net::MessageWriter& message) {
  // The count rises even when the message is not stored. Otherwise the indexes would fall behind
  // the service's own count, and a resume would repeat or skip the wrong messages.
  const std::uint32_t index = sent_++;
  // Without a room and a seat token there is no seat to take back, so there would be no replay.
  if (!room_ || seatToken_.empty()) return;
  const double now = LocalNow();
  if (state_ != State::Resuming)
    while (!sentLog_.empty() && (now - sentLog_.front().at > kKeepSentSeconds || sentLog_.size() >= kMaxKept))
      sentLog_.pop_front();
  sentLog_.push_back({now, index, message.bytes()});
}

void RoomClient::Service() {
  if (state_ == State::Resuming && LocalNow() > resumeDeadline_) {
    {
      // Whatever the attempt still brings is of no concern now.
      std::lock_guard lock(mutex_);
      if (connection_) connection_.Disconnect("bye");
      connection_ = {};
    }
    engine::Debug::LogWarning("room service: the link did not come back within the seat's grace");
    Lost("the link did not come back in time");
  } else if (state_ == State::Resuming && LocalNow() - attemptStarted_ > kResumeAttemptSeconds) {
    bool connecting = false;
    {
      std::lock_guard lock(mutex_);
      // An attempt is started over only while it is still connecting. One that has connected may
      // already have sent Resume with the seat's single-use token and is waiting for the answer.
      connecting = connection_.status() == net::ConnectionStatus::Connecting;
    }
    if (connecting) ConnectTo(roomHost_, roomPort_);
  }
  // What has arrived is taken here, on the game's thread, rather than waiting for the network
  // thread to wake and hand it over: a thread hop less on every message.
  if (client_ && running_) {
    lastService_ = LocalNow();
    client_->Pump(std::chrono::milliseconds(0));
    Drain();
    if (!thread_.joinable()) PingIfDue();
  }
  // The lock is released before each Process call, as callbacks may call methods that take it.
  // paused_ is read again for each message, so a listener that pauses in OnJoinedRoom holds back
  // the very next one. Pausing stops only this loop; messages still arrive and pings still go out.
  for (;;) {
    Incoming in;
    {
      std::lock_guard lock(mutex_);
      if (paused_ || incoming_.empty()) return;
      in = std::move(incoming_.front());
      incoming_.pop_front();
    }
    Process(in);
  }
}

void RoomClient::SetDispatchPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool RoomClient::dispatchPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

// Gives 0 while the clock has no estimate; HasServerTime tells that apart from a real time.
double RoomClient::ServerTime() const {
  std::lock_guard lock(mutex_);
  return clock_.At(LocalNow()).value_or(0.0);
}

bool RoomClient::HasServerTime() const {
  std::lock_guard lock(mutex_);
  return clock_.At(LocalNow()).has_value();
}

double RoomClient::RoundTripSeconds() const {
  std::lock_guard lock(mutex_);
  return clock_.roundTrip();
}

void RoomClient::Process(const Incoming& in) {
  {
    std::lock_guard lock(mutex_);
    if (!(in.connection == connection_)) return;  // the instance left behind by a redirect
  }
  if (in.kind == net::MessageKind::StatusChanged) {
    if (in.status == net::ConnectionStatus::Connected && state_ == State::Resuming) {
      // Not counted: the service counts from the moment the seat is back.
      protocol::Begin(out_, Op::Resume);
      out_.WriteString(seatToken_);
      out_.WriteUInt32(hadFromLost_);
      std::lock_guard lock(mutex_);
      // Sent straight on the connection, because Send would put it in the log while the state is
      // Resuming.
      connection_.Send(out_);
    } else if (in.status == net::ConnectionStatus::Connected) {
      // Redirecting is kept through the sign-in so that OnWelcome knows to repeat the pending
      // join.
      state_ = state_ == State::Redirecting ? State::Redirecting : State::Authenticating;
      if (auth_.parameters.count("ticket")) SendHello(Param(auth_, "ticket"));
      else RequestTicket(in.connection);
    } else if (in.status == net::ConnectionStatus::Disconnected) {
      // The order decides the outcome: a silent link in a room begins a resume, a failed attempt
      // during one is followed by the next, and the rest is final. ResumeFailed empties
      // seatToken_, so the close that follows it ends in Lost.
      if (Resumable(in.reason)) {
        BeginResume();
      } else if (state_ == State::Resuming && !leaving_ && !seatToken_.empty()) {
        ConnectTo(roomHost_, roomPort_);  // an attempt that found no answer: the next one
      } else {
        Lost(in.reason);
      }
    }
    return;
  }
  net::MessageReader reader(in.bytes);
  OnData(reader);
}

// The answer may come after this object is gone or has connected anew. The weak pointer is
// therefore tested before any member is touched, and the connection is compared so that a late
// ticket is not sent on a different one.
void RoomClient::RequestTicket(const net::Connection& connection) {
  std::weak_ptr<int> alive = alive_;
  signin::SignInService::RoomTicket([this, alive, connection](const std::string& ticket) {
    if (alive.expired()) return;
    {
      std::lock_guard lock(mutex_);
      if (!(connection == connection_)) return;  // connected again meanwhile, or gone
    }
    if (!ticket.empty()) return SendHello(ticket);
    Notify([](RoomListener& l) { l.OnCustomAuthenticationFailed("no room ticket from the game server"); });
    Disconnect();
  });
}

void RoomClient::SendHello(const std::string& ticket) {
  protocol::Hello hello;
  hello.gameVersion = gameVersion_;
  hello.user = Param(auth_, "user");
  hello.username = Param(auth_, "username");
  hello.ticket = ticket;
  protocol::Begin(out_, Op::Hello);
  protocol::Write(out_, hello);
  Send(out_);
}

// The grace runs from the last data heard, not from the time-out. With a grace of 30 and the last
// word at 100, a time-out noticed at 115 leaves 15 seconds, and one noticed at 131 comes too late.
bool RoomClient::Resumable(const std::string& reason) const {
  double lastHeard = 0;
  {
    std::lock_guard lock(mutex_);
    lastHeard = lastHeard_;
  }
  // Only a link that went silent: a service shutting down keeps no seats, and one that closed
  // the connection itself has said its word.
  return state_ == State::Ready && room_ && !seatToken_.empty() && !leaving_ && reason == net::reasons::kTimedOut &&
         LocalNow() < lastHeard + seatGrace_;
}

// The receive count and the deadline are taken before ConnectTo resets what they come from. The
// deadline is set once, so repeated attempts do not stretch the grace. The state changes first so
// that ConnectTo keeps the send log.
void RoomClient::BeginResume() {
  {
    std::lock_guard lock(mutex_);
    hadFromLost_ = received_;
    resumeDeadline_ = lastHeard_ + seatGrace_;
  }
  state_ = State::Resuming;
  engine::Debug::Log("room service: the link dropped; taking the seat back");
  ConnectTo(roomHost_, roomPort_);
}

// The state turns Ready first, so that Send transmits again, and the log is moved out, since each
// resend is logged anew under the new count. If the log holds 40 to 45 and the service had 43
// messages, 40 to 42 are skipped and 43 to 45 go out as 0 to 2.
void RoomClient::OnResumed(net::MessageReader& in) {
  const std::uint32_t theyHad = in.ReadUInt32();
  if (!in.ok()) return;
  state_ = State::Ready;
  std::deque<Sent> lost = std::move(sentLog_);
  sentLog_.clear();
  sent_ = 0;  // the new connection's count begins here, as the service's does
  // Indexes start at 0, so theyHad is also the first index the service lacks. A log that begins at
  // 50 when the service had 48 means that 48 and 49 were trimmed; the rest is still sent.
  if (!lost.empty() && lost.front().index > theyHad)
    engine::Debug::LogWarning("room service: some messages sent before the link dropped are lost");
  for (const Sent& m : lost) {
    if (m.index < theyHad) continue;
    out_.Clear();
    out_.WriteBytes(m.bytes);
    Send(out_);
  }
  engine::Debug::Log("room service: the seat is back");
}

// The state is cleared before the listeners are called, so they find the client idle and outside a
// room. OnLeftRoom comes first, if there was a room, then OnDisconnected.
void RoomClient::Lost(const std::string& reason) {
  state_ = State::Idle;
  seatToken_.clear();
  sentLog_.clear();
  inLobby_ = false;
  pendingJoin_.reset();
  bool wasInRoom = room_.has_value();
  room_.reset();
  local_.actorNumber = 0;
  {
    std::lock_guard lock(mutex_);
    pinging_ = false;
  }
  if (wasInRoom) Notify([](RoomListener& l) { l.OnLeftRoom(); });
  Notify([&](RoomListener& l) { l.OnDisconnected(reason); });
}

// The first switch takes what can come outside a room, the second what needs one. An operation
// unknown to both is logged as malformed inside a room and ignored outside.
void RoomClient::OnData(net::MessageReader& in) {
  auto op = static_cast<Op>(in.ReadByte());
  auto malformed = [&] { engine::Debug::LogWarning("room service: a malformed message was dropped"); };
  switch (op) {
    case Op::Welcome: return OnWelcome(in);
    case Op::AuthFailed: {
      std::string reason = in.ReadString();
      Notify([&](RoomListener& l) { l.OnCustomAuthenticationFailed(reason); });
      return;
    }
    case Op::JoinedLobby:
      inLobby_ = true;
      return Notify([](RoomListener& l) { l.OnJoinedLobby(); });
    case Op::Redirect: return OnRedirect(in);
    case Op::JoinedRoom: return OnJoinedRoom(in);
    case Op::JoinFailed: {
      int code = in.ReadByte();
      std::string reason = in.ReadString();
      pendingJoin_.reset();
      return Notify([&](RoomListener& l) { l.OnJoinRoomFailed(code, reason); });
    }
    case Op::LeftRoom:
      room_.reset();
      local_.actorNumber = 0;
      return Notify([](RoomListener& l) { l.OnLeftRoom(); });
    case Op::SeatToken: {
      std::string token = in.ReadString();
      const double grace = in.ReadDouble();
      // Written as a negated range so that a NaN grace, for which every comparison is false, is
      // refused too.
      if (!in.ok() || token.empty() || !(grace >= 0 && grace <= kMaxGraceSeconds)) return malformed();
      seatToken_ = std::move(token);
      seatGrace_ = grace;
      return;
    }
    case Op::Resumed: return OnResumed(in);
    case Op::ResumeFailed:
      engine::Debug::LogWarning("room service: the seat could not be taken back: " + in.ReadString());
      seatToken_.clear();  // the service closes the connection next, and that is the end
      return;
    case Op::Refused: {
      in.ReadByte();
      std::string reason = in.ReadString();
      engine::Debug::LogWarning("room service refused an operation: " + reason);
      return Notify([&](RoomListener& l) { l.OnOperationRefused(reason); });
    }
    default: break;
  }
  if (!room_) return;  // room events that crossed a leave
  switch (op) {
    case Op::PlayerEntered: {
      protocol::PlayerInfo info;
      if (!protocol::Read(in, &info)) return malformed();
      Player& p = room_->players[info.actor];
      p = {info.actor, info.user, info.nickname, info.properties, info.actor == local_.actorNumber};
      // Listeners get a copy, because a callback may change or reset room_ and leave a reference
      // into it dangling.
      Player copy = p;
      return Notify([&](RoomListener& l) { l.OnPlayerEnteredRoom(copy); });
    }
    case Op::PlayerLeft: {
      std::int32_t actor = in.ReadInt32();
      auto it = room_->players.find(actor);
      if (!in.ok() || it == room_->players.end()) return;
      Player gone = it->second;
      room_->players.erase(it);
      return Notify([&](RoomListener& l) { l.OnPlayerLeftRoom(gone); });
    }
    case Op::MasterChanged: {
      std::int32_t actor = in.ReadInt32();
      auto it = room_->players.find(actor);
      if (!in.ok() || it == room_->players.end()) return;
      room_->masterActor = actor;
      Player master = it->second;
      return Notify([&](RoomListener& l) { l.OnMasterClientSwitched(master); });
    }
    case Op::RoomPropsChanged: {
      in.ReadInt32();
      Properties change;
      if (!protocol::Read(in, &change)) return malformed();
      Merge(room_->customProperties, change);
      return Notify([&](RoomListener& l) { l.OnRoomPropertiesUpdate(change); });
    }
    case Op::PlayerPropsChanged: {
      std::int32_t actor = in.ReadInt32();
      Properties change;
      if (!protocol::Read(in, &change)) return malformed();
      auto it = room_->players.find(actor);
      if (it == room_->players.end()) return;
      Merge(it->second.customProperties, change);
      if (actor == local_.actorNumber) local_.customProperties = it->second.customProperties;
      Player target = it->second;
      return Notify([&](RoomListener& l) { l.OnPlayerPropertiesUpdate(target, change); });
    }
    case Op::ObjectCreated: {
      protocol::ObjectInfo info;
      if (!protocol::Read(in, &info)) return malformed();
      RoomObject object{info.viewId, info.prefab, info.pose, info.creator};
      // The snapshot's objects also arrive this way. A view id already present is not stored
      // twice, but listeners hear of the object either way.
      if (std::none_of(room_->objects.begin(), room_->objects.end(), [&](const RoomObject& o) { return o.viewId == info.viewId; }))
        room_->objects.push_back(object);
      return Notify([&](RoomListener& l) { l.OnRoomObjectCreated(object); });
    }
    case Op::RpcArrived: return OnRpc(in);
    case Op::PlayerAway: {
      std::int32_t actor = in.ReadInt32();
      const bool away = in.ReadBool();
      auto it = room_->players.find(actor);
      if (in.ok() && it != room_->players.end()) it->second.away = away;
      return;
    }
    case Op::NicknameChanged: {
      std::int32_t actor = in.ReadInt32();
      std::string name = in.ReadString();
      auto it = room_->players.find(actor);
      if (in.ok() && it != room_->players.end()) it->second.nickName = name;
      return;
    }
    default: return malformed();
  }
}

void RoomClient::OnWelcome(net::MessageReader& in) {
  std::string user = in.ReadString(), nickname = in.ReadString();
  Properties answer;
  if (!protocol::Read(in, &answer, protocol::kMaxKeysPerTable)) {
    engine::Debug::LogWarning("room service: a malformed welcome");
    return;
  }
  bool redirected = state_ == State::Redirecting;
  // Ready before the sends below, so that Send counts them toward the resume numbering.
  state_ = State::Ready;
  local_.userId = user;
  // A name set before signing in wins over the one the service proposes.
  if (local_.nickName.empty()) local_.nickName = nickname;
  // The service (a new instance after a redirect) learns the local player's name and properties
  // before any room, so the room's members see them on arrival.
  protocol::Begin(out_, Op::SetNickname);
  out_.WriteString(local_.nickName);
  Send(out_);
  if (!local_.customProperties.empty()) {
    protocol::Begin(out_, Op::SetPlayerProps);
    out_.WriteBool(false);
    protocol::Write(out_, local_.customProperties);
    Send(out_);
  }
  // After a redirect the join is repeated on the new instance without telling the listeners, for
  // whom the join is still under way.
  if (redirected && pendingJoin_) {
    protocol::Begin(out_, Op::JoinOrCreate);
    protocol::Write(out_, *pendingJoin_);
    Send(out_);
    return;
  }
  Notify([&](RoomListener& l) { l.OnCustomAuthenticationResponse(answer); });
  Notify([](RoomListener& l) { l.OnConnectedToMaster(); });
}

void RoomClient::OnRedirect(net::MessageReader& in) {
  std::string room = in.ReadString(), host = in.ReadString();
  int port = in.ReadUInt16();
  // A redirect for a join that is no longer awaited, or for another room, is ignored.
  if (!in.ok() || !pendingJoin_ || pendingJoin_->room != room) return;
  // Three redirects in a row are followed. The fourth fails the join, and the client stays
  // connected where it is.
  if (++redirects_ > kMaxRedirects) {
    pendingJoin_.reset();
    return Notify([](RoomListener& l) { l.OnJoinRoomFailed(static_cast<int>(protocol::JoinError::Busy), "too many redirects"); });
  }
  state_ = State::Redirecting;
  inLobby_ = false;
  // The other instance is reached the way this one was ("ws://" before a WebSocket's host).
  const auto scheme = roomHost_.find("://");
  const bool bare = host.find("://") == std::string::npos;
  ConnectTo(scheme != std::string::npos && bare ? roomHost_.substr(0, scheme + 3) + host : host, port);
}

void RoomClient::OnJoinedRoom(net::MessageReader& in) {
  protocol::RoomSnapshot s;
  if (!protocol::Read(in, &s)) {
    engine::Debug::LogWarning("room service: a malformed room snapshot");
    return;
  }
  pendingJoin_.reset();
  redirects_ = 0;
  inLobby_ = false;
  Room room;
  room.name = s.room;
  room.id = s.roomId;
  room.options = s.options;
  room.customProperties = s.properties;
  room.masterActor = s.master;
  for (auto& p : s.players) room.players[p.actor] = {p.actor, p.user, p.nickname, p.properties, p.actor == s.you};
  room_ = std::move(room);
  local_.actorNumber = s.you;
  // The local player's own properties come from local_, which may hold changes newer than the
  // snapshot.
  if (auto it = room_->players.find(s.you); it != room_->players.end()) it->second.customProperties = local_.customProperties;
  // The room's objects come as their own events right behind this one, so a game that pauses
  // dispatch on joining (to load its scene) creates them once it resumes.
  {
    std::lock_guard lock(mutex_);
    // Walked backwards because each goes to the front: 9, 8, 7 pushed in turn leave 7, 8, 9, ahead
    // of messages that had already arrived and may refer to them. They carry the current
    // connection to pass Process, and they skip Drain, so they do not add to the receive count.
    for (auto o = s.objects.rbegin(); o != s.objects.rend(); ++o) {
      net::MessageWriter w;
      protocol::Begin(w, Op::ObjectCreated);
      protocol::Write(w, *o);
      incoming_.push_front({net::MessageKind::Data, net::ConnectionStatus::None, {}, connection_, w.bytes()});
    }
  }
  if (s.created) Notify([](RoomListener& l) { l.OnCreatedRoom(); });
  Notify([](RoomListener& l) { l.OnJoinedRoom(); });
}

void RoomClient::OnRpc(net::MessageReader& in) {
  protocol::RpcCall wire;
  if (!protocol::Read(in, &wire)) {
    engine::Debug::LogWarning("room service: a malformed remote call");
    return;
  }
  RpcCall call{wire.viewId, wire.method, std::move(wire.args), wire.serverTime, wire.sender};
  auto it = rpcHandlers_.find(call.viewId);
  if (it != rpcHandlers_.end()) return it->second(call);
  // A call can arrive before the game has set a handler for its view. Up to kMaxWaitingRpcs wait
  // for each view in order of arrival; later ones are dropped.
  auto& waiting = waitingRpcs_[call.viewId];
  if (waiting.size() < kMaxWaitingRpcs) waiting.push_back(std::move(call));
}

void RoomClient::JoinLobby() {
  if (state_ != State::Ready) return;
  protocol::Begin(out_, Op::JoinLobby);
  Send(out_);
}

// One join at a time: false if one is pending, a room is held, the name is empty or the client is
// not Ready. The request is kept until it is answered, so that it can be sent again after a
// redirect.
bool RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
  if (state_ != State::Ready || room_ || pendingJoin_ || name.empty()) return false;
  pendingJoin_ = protocol::JoinRequest{name, options};
  redirects_ = 0;
  protocol::Begin(out_, Op::JoinOrCreate);
  protocol::Write(out_, *pendingJoin_);
  return Send(out_);
}

// room_ stays until the service answers with LeftRoom or the connection is lost, so events may
// still come in between.
void RoomClient::LeaveRoom() {
  if (!room_) return;
  protocol::Begin(out_, Op::LeaveRoom);
  Send(out_);
}

// Works before signing in too: the name is kept, and OnWelcome sends it.
void RoomClient::SetNickName(const std::string& name) {
  local_.nickName = name;
  if (room_)
    if (auto it = room_->players.find(local_.actorNumber); it != room_->players.end()) it->second.nickName = name;
  if (!SignedIn()) return;
  protocol::Begin(out_, Op::SetNickname);
  out_.WriteString(name);
  Send(out_);
}

// The change goes into both copies of the local player, local_ and the room's entry. Before
// signing in it is only stored, and OnWelcome then sends the whole table.
void RoomClient::SetLocalPlayerProperties(const Properties& change, bool webForward) {
  Merge(local_.customProperties, change);
  if (room_)
    if (auto it = room_->players.find(local_.actorNumber); it != room_->players.end())
      Merge(it->second.customProperties, change);
  if (!SignedIn()) return;
  protocol::Begin(out_, Op::SetPlayerProps);
  out_.WriteBool(webForward);
  protocol::Write(out_, change);
  Send(out_);
}

// The change shows here at once, without waiting for the service.
bool RoomClient::SetRoomProperties(const Properties& change, bool webForward) {
  if (!room_) return false;
  Merge(room_->customProperties, change);
  protocol::Begin(out_, Op::SetRoomProps);
  out_.WriteBool(webForward);
  protocol::Write(out_, change);
  return Send(out_);
}

bool RoomClient::IsMasterClient() const { return room_ && room_->masterActor == local_.actorNumber; }

const Player* RoomClient::MasterClient() const {
  if (!room_) return nullptr;
  auto it = room_->players.find(room_->masterActor);
  return it == room_->players.end() ? nullptr : &it->second;
}

void RoomClient::SetMasterClient(std::int32_t actor) {
  if (!room_) return;
  protocol::Begin(out_, Op::SetMaster);
  out_.WriteInt32(actor);
  Send(out_);
}

// The pointers lead into the room's own table and must not be held past a player's leaving or the
// end of the room.
std::vector<const Player*> RoomClient::OtherPlayers() const {
  std::vector<const Player*> out;
  if (!room_) return out;
  for (const auto& [actor, p] : room_->players)
    if (actor != local_.actorNumber) out.push_back(&p);
  return out;
}

void RoomClient::InstantiateRoomObject(const std::string& prefab, const Pose& pose) {
  if (!room_) return;
  protocol::Begin(out_, Op::Instantiate);
  out_.WriteString(prefab);
  protocol::Write(out_, pose);
  Send(out_);
}

// Hands over the calls that waited for this view, oldest first. They are taken out of the map
// before any runs, since a handler may come back into these methods. The handler is looked up anew
// for each call; if one removes it, the remaining calls are dropped.
void RoomClient::SetRpcHandler(std::uint32_t viewId, RpcHandler handler) {
  rpcHandlers_[viewId] = std::move(handler);
  auto waiting = waitingRpcs_.find(viewId);
  if (waiting == waitingRpcs_.end()) return;
  std::vector<RpcCall> calls = std::move(waiting->second);
  waitingRpcs_.erase(waiting);
  for (const RpcCall& call : calls) {
    auto it = rpcHandlers_.find(viewId);
    if (it == rpcHandlers_.end()) break;
    it->second(call);
  }
}

void RoomClient::RemoveRpcHandler(std::uint32_t viewId) { rpcHandlers_.erase(viewId); }

void RoomClient::Rpc(std::uint32_t viewId, const std::string& method, std::vector<PropertyValue> args) {
  protocol::RpcCall wire{viewId, method, ServerTime(), local_.actorNumber, std::move(args)};
  protocol::Begin(out_, Op::Rpc);
  protocol::Write(out_, wire);
  // Copied because the handler below may send something itself and overwrite out_.
  net::MessageWriter message = out_;
  const bool inRoom = room_.has_value();
  // The sender's own call runs whatever became of the link: a duel that lost its room still
  // has to reach its end here.
  if (auto it = rpcHandlers_.find(viewId); it != rpcHandlers_.end())
    it->second(RpcCall{viewId, method, wire.args, wire.serverTime, wire.sender});
  // The room is tested again because the handler may have ended it.
  if (inRoom && room_) Send(message);
}

}  // namespace rooms
