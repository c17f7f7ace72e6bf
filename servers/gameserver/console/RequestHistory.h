#pragma once
// The server's own request counters sampled once a minute, so the overview can chart requests
// and errors per minute over the last hour. Only this instance's: each server behind a load
// balancer charts what it answered. Safe from any thread.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "servers/gameserver/Metrics.h"

namespace gameserver {

class RequestHistory {
 public:
  static constexpr std::size_t kMinutes = 60;

  struct Minute {
    std::int64_t startMs = 0;
    std::uint64_t answers = 0, clientErrors = 0, serverErrors = 0;
  };

  // Takes the totals at `nowMs`; a sample less than a minute after the last one is skipped.
  void Sample(std::int64_t nowMs, const Metrics::Totals& totals);
  // What each minute between samples added, oldest first, and last the minute in progress:
  // what `totals` at `nowMs` add to the last sample.
  std::vector<Minute> Minutes(std::int64_t nowMs, const Metrics::Totals& totals) const;

 private:
  struct Point {
    std::int64_t ms;
    Metrics::Totals totals;
  };
  mutable std::mutex mutex_;
  std::deque<Point> points_;
};

}  // namespace gameserver
