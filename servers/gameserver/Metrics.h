#pragma once
// Counters of requests by route and answer, and of closed periods, written in the Prometheus
// text format at /metrics.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gameserver {

class Metrics {
 public:
  explicit Metrics(std::vector<std::string> routes);
  // `route` is an index into the constructor's list.
  void Count(std::size_t route, int status, double seconds);
  void CountReset() { ++resets_; }
  // Every route's answers since start: all of them, and those refused as bad requests (4xx) and
  // failed (5xx).
  struct Totals {
    std::uint64_t answers = 0, clientErrors = 0, serverErrors = 0;
  };
  Totals Sum() const;
  // The route's answers below 400 since start.
  std::uint64_t Successes(std::size_t route) const;
  std::string Text() const;
  // Text of another module's counters, appended to Text (set before serving).
  void AddSection(std::function<std::string()> section) { sections_.push_back(std::move(section)); }

 private:
  static constexpr int kClasses = 6;  // 2xx, 400, 401, 429, other 4xx, 5xx
  static int ClassOf(int status);
  struct RouteCounters {
    std::array<std::atomic<std::uint64_t>, kClasses> answers{};
    std::atomic<std::uint64_t> micros{0};
  };
  std::vector<std::string> routes_;
  std::vector<RouteCounters> counters_;
  std::atomic<std::uint64_t> resets_{0};
  std::vector<std::function<std::string()>> sections_;
};

}  // namespace gameserver
