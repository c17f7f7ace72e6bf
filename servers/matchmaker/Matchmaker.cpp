/*
 * Pairs searching players two by two and sends both the name of a new room. Run's loop hands
 * network messages to Opened, Received and Closed, then calls PairWaiting, and about every 50 ms
 * Sweep for the time limits. A player goes from AwaitingRequest to Waiting to Paired, or to
 * Leaving once told to go; its entry in players_ lasts until its disconnect is read. While the
 * loop runs, an id in queue_ must have an entry in players_, and counters_.waiting is kept in step
 * with the queue by hand. Start must succeed before Run.
 */
#include "servers/matchmaker/Matchmaker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/net/MatchmakingMessages.h"
#include "servers/common/HttpServer.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/common/Pairing.h"
#include "servers/matchmaker/RoomNames.h"

namespace matchmaker {
namespace {

// Time limits are noticed up to about this much late, which is little beside limits counted in
// seconds.
constexpr auto kSweepEvery = std::chrono::milliseconds(50);
constexpr int kMessagesPerPass = 4096;  // so pairing and time-outs keep running under a flood
// The search request is 21 bytes; anything much larger is not one.
constexpr std::size_t kMaxMessageBytes = 256;

// Goes through a floating-point duration so that fractions survive: a setting of 0.05 becomes 50
// ms, not zero.
std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// The limiter's clock: milliseconds since the matchmaker was made, matching AddressLimiter, which
// turns its rate into tokens per millisecond (10 a second is 0.01).
std::int64_t MillisSince(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
}

}  // namespace

// The later initialisers read config_, because the parameter has been moved from by then. This
// relies on config_ being declared before them in the class.
Matchmaker::Matchmaker(Config config)
    : config_(std::move(config)),
      queue_(static_cast<std::size_t>(config_.maxWaiting)),
      limiter_(config_.connectionsPerSecondPerAddress, config_.connectionBurstPerAddress),
      started_(Clock::now()) {}

// The metrics thread uses this object, so it is stopped and joined before any member goes.
// Destroying a thread that is still joinable would end the process; the test covers a Start that
// failed before making it.
Matchmaker::~Matchmaker() {
  if (http_) http_->Stop();
  if (httpThread_.joinable()) httpThread_.join();
}

bool Matchmaker::Start(std::string* error) {
  net::PeerSettings settings;
  settings.appIdentifier = net::matchmaking::kAppIdentifier;
  settings.maxConnections = config_.maxConnections;
  settings.maxMessageBytes = kMaxMessageBytes;
  // A flood of messages costs one bounded queue, never the server's memory.
  settings.maxQueuedMessages = 200'000;
  // Requests that would open connections are limited before they take a slot, as generously as
  // the connections themselves: a client sends its request again while it goes unanswered.
  settings.connectsPerSecondPerAddress = 2 * config_.connectionsPerSecondPerAddress;
  // With the defaults, 20 requests a second and a burst of 100 pass here, against 10 and 50
  // connections in Opened.
  settings.connectBurstPerAddress = 2 * config_.connectionBurstPerAddress;
  if (!servers::SplitHostPort(config_.listen, &settings.listenAddress, &settings.listenPort)) {
    *error = "the listen address must be HOST:PORT, not \"" + config_.listen + "\"";
    return false;
  }
  if (!config_.webSocketListen.empty() &&
      !servers::SplitHostPort(config_.webSocketListen, &settings.webSocketAddress, &settings.webSocketPort)) {
    *error = "the WebSocket address must be HOST:PORT, not \"" + config_.webSocketListen + "\"";
    return false;
  }
  settings.allowedOrigins = config_.allowedOrigins;
  net_ = std::make_unique<net::Server>(settings);
  if (!net_->Start(error)) return false;

  if (!config_.metricsListen.empty()) {
    servers::HttpSettings http;
    http.threads = 2;
    if (!servers::SplitHostPort(config_.metricsListen, &http.host, &http.port)) {
      *error = "the metrics address must be HOST:PORT, not \"" + config_.metricsListen + "\"";
      return false;
    }
    http_ = servers::HttpServer::Create(http, error);
    if (!http_) return false;
    http_->routes().Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(MetricsText(), "text/plain; version=0.0.4");
    });
    // Binding happens here and not on the new thread, so that an address already in use makes
    // Start fail with its reason.
    if (!http_->Bind(error)) return false;
    httpThread_ = std::thread([this] { http_->Run(); });
  }
  // The ports come from the running servers, not from the settings, so the log names the one
  // really in use. Cutting the metrics address at its last colon keeps a bracketed IPv6 host such
  // as "[::1]" whole.
  servers::LogInfo("matchmaker listening on UDP " + settings.listenAddress + ":" + std::to_string(net_->port()) +
                   " (" + std::to_string(net_->hostCount()) + " host" + (net_->hostCount() > 1 ? "s" : "") +
                   ", up to " + std::to_string(config_.maxConnections) + " connections)" +
                   (net_->webSocketPort() ? ", WebSocket on " + settings.webSocketAddress + ":" +
                                                std::to_string(net_->webSocketPort())
                                          : "") +
                   (http_ ? ", metrics on http://" + config_.metricsListen.substr(0, config_.metricsListen.rfind(':')) +
                                ":" + std::to_string(http_->port()) + "/metrics"
                          : ""));
  return true;
}

// Before Start has made the servers, these four answer zero or empty statistics.
int Matchmaker::port() const { return net_ ? net_->port() : 0; }
int Matchmaker::webSocketPort() const { return net_ ? net_->webSocketPort() : 0; }
int Matchmaker::metricsPort() const { return http_ ? http_->port() : 0; }
net::NetStats Matchmaker::netStats() const { return net_ ? net_->stats() : net::NetStats{}; }

void Matchmaker::Run() {
  auto nextSweep = Clock::now();
  auto nextStats = Clock::now() + Seconds(config_.statsIntervalSeconds);
  std::string lastStats = StatsLine();  // a quiet interval repeats it, and writes nothing
  while (!stop_) {
    // The wait is short so that pairing, sweeps and stop_ get their turn even when nothing
    // arrives.
    auto message = net_->WaitMessage(std::chrono::milliseconds(5));
    auto now = Clock::now();
    // The waited-for message counts as the first, so a pass handles at most 4096; the rest stay
    // queued for the next pass. All of them share the one `now`.
    for (int handled = 0; message; message = ++handled < kMessagesPerPass ? net_->ReadMessage() : nullptr) {
      Handle(*message, now);
      net_->Recycle(std::move(message));
    }
    PairWaiting();
    if (now >= nextSweep) {
      Sweep(now);
      nextSweep = now + kSweepEvery;
    }
    // Without the test for zero, an interval of 0 would be due on every pass.
    if (config_.statsIntervalSeconds > 0 && now >= nextStats) {
      if (std::string line = StatsLine(); line != lastStats) servers::LogInfo(lastStats = line);
      nextStats = now + Seconds(config_.statsIntervalSeconds);
    }
  }
  // No disconnect message is read after the loop, so Closed will not run for these players. The
  // records and both gauges are cleared by hand, since the metrics thread may still be answering.
  net_->Shutdown(reasons::kStopping);
  players_.clear();
  counters_.connections = 0;
  counters_.waiting = 0;
}

void Matchmaker::Handle(net::Message& message, Clock::time_point now) {
  if (message.kind() == net::MessageKind::Data) return Received(message, now);
  if (message.status() == net::ConnectionStatus::Connected) Opened(message.connection(), now);
  else if (message.status() == net::ConnectionStatus::Disconnected) Closed(message.connection());
}

void Matchmaker::Opened(const net::Connection& connection, Clock::time_point now) {
  // A refused connection gets no Player. Its later messages and its disconnect then find nothing
  // in players_, so they change no counter.
  if (!limiter_.Allow(connection.remoteIPv4(), MillisSince(started_, now))) {
    ++counters_.rateLimited;
    connection.Disconnect(reasons::kRateLimited);
    return;
  }
  ++counters_.accepted;
  ++counters_.connections;
  players_[connection.id()] = Player{connection};
  // The time-out is the same for everyone, so appending keeps the list sorted by time, which Sweep
  // relies on.
  requestDeadlines_.push_back({now + Seconds(config_.requestTimeoutSeconds), connection.id()});
}

void Matchmaker::Closed(const net::Connection& connection) {
  auto it = players_.find(connection.id());
  if (it == players_.end()) return;
  // Remove succeeds only for a player still in the queue. One already paired or sent back has been
  // subtracted before and must not be counted twice.
  if (queue_.Remove(connection.id())) --counters_.waiting;
  players_.erase(it);
  --counters_.connections;
}

void Matchmaker::Received(net::Message& message, Clock::time_point now) {
  auto it = players_.find(message.connection().id());
  if (it == players_.end()) return;  // closing, or refused by the rate limit
  Player& player = it->second;
  if (player.phase == Phase::Leaving) return;  // told to go; what it still sends is moot
  if (player.phase != Phase::AwaitingRequest) {
    // A searcher says one thing, once; more is noise (or a client that lost its way).
    ++counters_.unexpected;
    return Bad(player);
  }
  // A malformed request leaves the player in AwaitingRequest, so it may try again, but its
  // original deadline keeps running.
  auto request = net::matchmaking::ReadSearchRequest(message.reader());
  if (!request || !std::isfinite(request->mu) || !std::isfinite(request->sigma)) {
    ++counters_.malformed;
    return Bad(player);
  }
  ++counters_.searches;
  // The game reports priority 0, 1, 2 ... as the server sends it back; the cap keeps a client
  // that claims a huge one from always jumping the queue.
  player.priority = std::clamp(request->priority, 0, config_.maxPriority);
  if (!queue_.Add(player.connection.id(), player.priority, now)) {
    ++counters_.busy;
    return Close(player, reasons::kBusy);
  }
  ++counters_.waiting;
  player.phase = Phase::Waiting;
}

void Matchmaker::Bad(Player& player) {
  // With the default of 8, the ninth bad message closes the connection; with 0, the first does.
  if (++player.badMessages <= config_.maxBadMessages) return;
  ++counters_.badClosed;
  // The sender may be waiting. It has to leave the queue now, or PairWaiting could still match a
  // player that is on its way out.
  if (queue_.Remove(player.connection.id())) --counters_.waiting;
  Close(player, reasons::kBadMessages);
}

// The player stays in players_ until Closed reads the disconnect; the Leaving phase makes Received
// ignore what arrives before that. Callers take it out of the queue themselves.
void Matchmaker::Close(Player& player, const char* reason) {
  player.phase = Phase::Leaving;
  player.connection.Disconnect(reason);
}

void Matchmaker::PairWaiting() {
  pairs_.clear();
  queue_.PairAll(pairs_);
  if (pairs_.empty()) return;
  auto graceEnd = Clock::now() + Seconds(config_.graceSeconds);
  for (const SearchQueue::Pair& pair : pairs_) {
    // Cannot miss, because Closed takes a player out of the queue before erasing it; at() would
    // throw otherwise.
    Player& a = players_.at(pair.first);
    Player& b = players_.at(pair.second);
    // PairAll has taken both out of the queue. One that is put back below is counted again there.
    counters_.waiting -= 2;
    // A player whose link went dead still looks connected until the time-out: pairing it
    // would send its partner into an empty room. One that has gone quiet is sent back with
    // "priority" (if it lives, it returns at once, ahead), and its partner waits on in front.
    bool aOk = Pairable(a), bOk = Pairable(b);
    if (!aOk || !bOk) {
      for (Player* p : {&a, &b}) {
        bool ok = p == &a ? aOk : bOk;
        // Received caps priorities at maxPriority, so one more (101 by default) ranks above every
        // ordinary searcher. The player waits for the next pass, as this one goes through a list
        // already taken.
        if (ok && queue_.Add(p->connection.id(), config_.maxPriority + 1, Clock::now())) {
          ++counters_.waiting;
        } else if (p->connection.status() == net::ConnectionStatus::Connected) {
          ++counters_.quietReturns;
          Close(*p, net::matchmaking::kReasonPriority);
        } else {
          // The link is already gone, so there is nobody to tell; the record waits for Closed to
          // erase it.
          p->phase = Phase::Leaving;
        }
      }
      continue;
    }
    std::string room = NewRoomName();
    bool firstIsTeam1 = CoinFlip();
    // Wall-clock time, because the signed pass is meant for other servers, and a steady clock's
    // values mean nothing outside this machine.
    const std::int64_t pairedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
    for (Player* p : {&a, &b}) {
      // Exactly one of the two gets true: if firstIsTeam1 is false, `a` compares true with false
      // and gets false, while `b` compares false with false and gets true.
      const bool isTeam1 = (p == &a) == firstIsTeam1;
      std::string pass;
      if (!config_.pairingSecret.empty())
        pass = servers::SignPairing(config_.pairingSecret, room, isTeam1 ? 1 : 2, pairedMs);
      net::MessageWriter message;
      net::matchmaking::Write(message, net::matchmaking::RoomMessage{room, isTeam1, pass});
      p->connection.Send(message, false);
      p->phase = Phase::Paired;
      graceDeadlines_.push_back({graceEnd, p->connection.id()});
    }
    ++counters_.pairs;
  }
  // One flush after the whole round sends all its room messages together.
  net_->Flush();
}

// The default limit of 3 seconds becomes 3000 ms: a player quiet for exactly 3000 still passes,
// one at 3001 does not.
bool Matchmaker::Pairable(const Player& player) const {
  return player.connection.status() == net::ConnectionStatus::Connected &&
         player.connection.quietMs() <= static_cast<std::uint32_t>(config_.quietLimitSeconds * 1000);
}

void Matchmaker::Sweep(Clock::time_point now) {
  // Deadlines are not removed when a player moves on; they are dropped here when they fall due. A
  // player that searched after one second still has its ten-second entry, and the phase test skips
  // it. Stopping at the first entry not yet due is right only while each list is in time order.
  auto due = [&](std::deque<Deadline>& list, Phase phase, const char* reason, std::atomic<std::uint64_t>& count) {
    while (!list.empty() && list.front().at <= now) {
      auto it = players_.find(list.front().id);
      list.pop_front();
      if (it == players_.end() || it->second.phase != phase) continue;
      ++count;
      Close(it->second, reason);
    }
  };
  due(requestDeadlines_, Phase::AwaitingRequest, reasons::kNoRequest, counters_.requestTimeouts);
  due(graceDeadlines_, Phase::Paired, reasons::kMatched, counters_.lingeringClosed);

  expired_.clear();
  // With the default of 15 seconds, this takes out everyone queued since before now minus 15. They
  // have left the queue, so the count falls here and Closed will not lower it again.
  queue_.TakeWaitingSince(now - Seconds(config_.priorityAfterSeconds), expired_);
  for (std::uint64_t id : expired_) {
    --counters_.waiting;
    ++counters_.priorityReturns;
    Close(players_.at(id), net::matchmaking::kReasonPriority);
  }
  // Pruning walks the tracked addresses, so it waits until there are more than 10,000 of them.
  if (limiter_.tracked() > 10'000) limiter_.Prune(MillisSince(started_, now));
}

// Run compares this text with the last line logged, so it must hold nothing that changes by
// itself, such as a clock, or quiet intervals would be logged too.
std::string Matchmaker::StatsLine() const {
  net::NetStats net = netStats();
  std::ostringstream line;
  line << "stats: connections=" << counters_.connections << " waiting=" << counters_.waiting
       << " searches=" << counters_.searches << " pairs=" << counters_.pairs
 << " priority=" << counters_.priorityReturns << " quiet=" << counters_.quietReturns << " lingering=" << counters_.lingeringClosed
       << " noRequest=" << counters_.requestTimeouts << " malformed=" << counters_.malformed
       << " unexpected=" << counters_.unexpected << " oversized=" << net.droppedOversized
       << " badFrames=" << net.droppedMalformed << " rateLimited=" << counters_.rateLimited
       << " busy=" << counters_.busy << " wrongApp=" << net.refusedWrongApp << " full=" << net.refusedFull
       << " connectFlood=" << net.droppedConnectRequests << " handshakesGivenUp=" << net.abandonedHandshakes;
  return line.str();
}

// Called on the HTTP server's threads while Run works, so it reads the counters and the network
// statistics and leaves players_ and queue_, which belong to the loop, alone.
std::string Matchmaker::MetricsText() const {
  net::NetStats net = netStats();
  std::ostringstream out;
  // `value` is taken by copy, which an atomic does not allow, so the counters are passed through
  // load().
  auto metric = [&](const char* name, const char* type, const char* help, auto value) {
    out << "# HELP dravo_matchmaker_" << name << " " << help << "\n# TYPE dravo_matchmaker_" << name << " " << type
        << "\ndravo_matchmaker_" << name << " " << value << "\n";
  };
  metric("connections", "gauge", "Open player connections.", counters_.connections.load());
  metric("waiting", "gauge", "Searchers waiting for an opponent.", counters_.waiting.load());
  metric("connections_accepted_total", "counter", "Connections accepted.", counters_.accepted.load());
  metric("searches_total", "counter", "Search requests read.", counters_.searches.load());
  metric("pairs_total", "counter", "Pairs sent to a room.", counters_.pairs.load());
  metric("priority_returns_total", "counter", "Searchers sent back with \"priority\".", counters_.priorityReturns.load());
  metric("quiet_returns_total", "counter", "Searchers gone quiet when paired, sent back with \"priority\".",
         counters_.quietReturns.load());
  metric("lingering_closed_total", "counter", "Paired connections closed after the grace period.",
         counters_.lingeringClosed.load());
  metric("request_timeouts_total", "counter", "Connections closed without a search request.",
         counters_.requestTimeouts.load());
  metric("malformed_messages_total", "counter", "Messages dropped as not a search request.", counters_.malformed.load());
  metric("unexpected_messages_total", "counter", "Messages dropped after the search request.",
         counters_.unexpected.load());
  metric("oversized_messages_total", "counter", "Messages dropped for their size.", net.droppedOversized);
  metric("bad_frames_total", "counter", "Packets that were no message at all.", net.droppedMalformed);
  metric("bad_closed_total", "counter", "Connections closed for malformed messages.", counters_.badClosed.load());
  metric("rate_limited_total", "counter", "Connections refused by the per-address limit.", counters_.rateLimited.load());
  metric("connect_requests_dropped_total", "counter",
         "Requests to open a connection dropped by the per-address limit before they took a slot.",
         net.droppedConnectRequests);
  metric("handshakes_given_up_total", "counter",
         "Unfinished connection handshakes given up, oldest first, to keep connection slots free.",
         net.abandonedHandshakes);
  metric("busy_total", "counter", "Searchers turned away by a full queue.", counters_.busy.load());
  metric("wrong_application_total", "counter", "Connections refused for their application identifier.",
         net.refusedWrongApp);
  metric("full_total", "counter", "Connections refused at the connection limit.", net.refusedFull);
  return out.str();
}

}  // namespace matchmaker
