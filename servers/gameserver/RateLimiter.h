#pragma once
// A bucket of posts per player: `burst` posts at once, refilled at `perMinute`. It lives in each
// server's memory, so behind a load balancer a player gets the allowance once per instance: it
// stops floods, not careful abuse. Safe from any thread.
#include <cstdint>
#include <mutex>

#include "platform/net/TokenBuckets.h"

namespace gameserver {

class RateLimiter {
 public:
  RateLimiter(double perMinute, int burst) : buckets_(perMinute / 60000.0, burst) {}
  // True (and one post taken) when the player may post at `nowMs`.
  bool Allow(std::int64_t player, std::int64_t nowMs);

 private:
  std::mutex mutex_;
  net::TokenBuckets<std::int64_t> buckets_;
};

}  // namespace gameserver
