/*
 * Keeps timestamped copies of running totals and charts the differences between neighbours, with
 * one mutex guarding both.
 */
#include "servers/gameserver/console/RequestHistory.h"

namespace gameserver {

void RequestHistory::Sample(std::int64_t nowMs, const Metrics::Totals& totals) {
  std::lock_guard lock(mutex_);
  if (!points_.empty() && nowMs - points_.back().ms < 60'000) return;
  points_.push_back({nowMs, totals});
  while (points_.size() > kMinutes + 1) points_.pop_front();
}

std::vector<RequestHistory::Minute> RequestHistory::Minutes(std::int64_t nowMs, const Metrics::Totals& totals) const {
  std::lock_guard lock(mutex_);
  std::vector<Minute> out;
  auto add = [&](std::int64_t startMs, const Metrics::Totals& a, const Metrics::Totals& b) {
    out.push_back({startMs, b.answers - a.answers, b.clientErrors - a.clientErrors, b.serverErrors - a.serverErrors});
  };
  // Points with 10, 25 and 25 answers give two entries, 15 and 0. So 60 full minutes need 61
  // points, which is why Sample keeps kMinutes + 1.
  for (std::size_t i = 1; i < points_.size(); ++i) add(points_[i - 1].ms, points_[i - 1].totals, points_[i].totals);
  if (!points_.empty() && nowMs > points_.back().ms) add(points_.back().ms, points_.back().totals, totals);
  return out;
}

}  // namespace gameserver
