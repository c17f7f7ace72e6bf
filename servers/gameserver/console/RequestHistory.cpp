#include "servers/gameserver/console/RequestHistory.h"

namespace gameserver {

void RequestHistory::Sample(std::int64_t nowMs, const Metrics::Totals& totals) {
  std::lock_guard lock(mutex_);
  if (!points_.empty() && nowMs - points_.back().ms < 60'000) return;
  points_.push_back({nowMs, totals});
  while (points_.size() > kMinutes + 1) points_.pop_front();
}

std::vector<RequestHistory::Minute> RequestHistory::Minutes() const {
  std::lock_guard lock(mutex_);
  std::vector<Minute> out;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Metrics::Totals& a = points_[i - 1].totals;
    const Metrics::Totals& b = points_[i].totals;
    out.push_back({points_[i - 1].ms, b.answers - a.answers, b.clientErrors - a.clientErrors,
                   b.serverErrors - a.serverErrors});
  }
  return out;
}

}  // namespace gameserver
