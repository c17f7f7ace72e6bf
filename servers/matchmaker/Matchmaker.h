#pragma once
// The matchmaking server: accepts players on the "Dravo-Matchmaking" connection, reads each
// one's search request, pairs waiting searchers and sends both of a pair the room message (one
// fresh room name, opposite sides), then lets them go. One loop owns every decision; the
// messaging library's thread only fills its queue.
//
//   matchmaker::Matchmaker server(config);
//   if (!server.Start(&error)) ...
//   std::thread loop([&] { server.Run(); });
//   ... server.Stop(); loop.join();
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/Server.h"
#include "servers/matchmaker/AddressLimiter.h"
#include "servers/matchmaker/Config.h"
#include "servers/matchmaker/SearchQueue.h"

namespace servers {
class HttpServer;
}

namespace matchmaker {

// The reasons the server closes a connection with.
namespace reasons {
inline constexpr const char* kMatched = "matched";  // still open past the grace period after its room message
inline constexpr const char* kNoRequest = "no search request";
inline constexpr const char* kBadMessages = "malformed messages";
inline constexpr const char* kBusy = "server busy";
inline constexpr const char* kRateLimited = "too many connections from this address";
inline constexpr const char* kStopping = "server stopping";
}  // namespace reasons

struct Counters {
  std::atomic<std::uint64_t> accepted{0}, searches{0}, pairs{0}, priorityReturns{0}, quietReturns{0}, lingeringClosed{0},
      requestTimeouts{0}, malformed{0}, unexpected{0}, badClosed{0}, rateLimited{0}, busy{0};
  std::atomic<std::int64_t> connections{0}, waiting{0};
};

class Matchmaker {
 public:
  explicit Matchmaker(Config config);
  ~Matchmaker();

  // Binds the player port (and the metrics port when set). False and `error` when a port is
  // taken or the settings are wrong.
  bool Start(std::string* error);
  // The loop: returns after Stop, having closed every connection with "server stopping".
  void Run();
  // Safe from any thread (a signal watcher's).
  void Stop() { stop_ = true; }

  int port() const;
  // The TCP port of WebSocket clients; 0 when none.
  int webSocketPort() const;
  int metricsPort() const;
  const Counters& counters() const { return counters_; }
  // The messaging library's own counts: oversized messages, packets that were no message.
  net::NetStats netStats() const;
  // One line for the log: what the server holds and has done.
  std::string StatsLine() const;
  // The counters in the Prometheus text format.
  std::string MetricsText() const;

 private:
  using Clock = std::chrono::steady_clock;
  enum class Phase { AwaitingRequest, Waiting, Paired, Leaving };
  struct Player {
    net::Connection connection;
    Phase phase = Phase::AwaitingRequest;
    int priority = 0;
    int badMessages = 0;
  };
  struct Deadline {
    Clock::time_point at;
    std::uint64_t id;
  };

  void Handle(net::Message& message, Clock::time_point now);
  void Opened(const net::Connection& connection, Clock::time_point now);
  void Closed(const net::Connection& connection);
  void Received(net::Message& message, Clock::time_point now);
  void Bad(Player& player);
  void Close(Player& player, const char* reason);
  void PairWaiting();
  bool Pairable(const Player& player) const;
  void Sweep(Clock::time_point now);

  Config config_;
  std::unique_ptr<net::Server> net_;
  std::unique_ptr<servers::HttpServer> http_;
  std::thread httpThread_;
  SearchQueue queue_;
  AddressLimiter limiter_;
  std::unordered_map<std::uint64_t, Player> players_;
  std::deque<Deadline> requestDeadlines_, graceDeadlines_;
  std::vector<SearchQueue::Pair> pairs_;
  std::vector<std::uint64_t> expired_;
  Counters counters_;
  std::atomic<bool> stop_{false};
  Clock::time_point started_;
};

}  // namespace matchmaker
