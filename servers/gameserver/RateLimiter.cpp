#include "servers/gameserver/RateLimiter.h"

namespace gameserver {

bool RateLimiter::Allow(std::int64_t player, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // Full buckets carry no information: forget them now and then so the map stays small.
  if (buckets_.tracked() > 100000) buckets_.Prune(nowMs);
  return buckets_.Allow(player, nowMs);
}

}  // namespace gameserver
