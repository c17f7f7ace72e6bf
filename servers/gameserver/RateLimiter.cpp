#include "servers/gameserver/RateLimiter.h"

#include <algorithm>

namespace gameserver {

bool RateLimiter::Allow(std::int64_t player, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // Full buckets carry no information: forget them now and then so the map stays small.
  if (buckets_.size() > 100000) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = (it->second.tokens + (nowMs - it->second.lastMs) * perMs_ >= burst_) ? buckets_.erase(it) : std::next(it);
  }
  auto [it, fresh] = buckets_.try_emplace(player, Bucket{static_cast<double>(burst_), nowMs});
  Bucket& b = it->second;
  b.tokens = std::min<double>(burst_, b.tokens + std::max<std::int64_t>(0, nowMs - b.lastMs) * perMs_);
  b.lastMs = nowMs;
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace gameserver
