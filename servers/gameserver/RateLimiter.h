#pragma once
// A bucket of posts per player: `burst` posts at once, refilled at `perMinute`. It lives in each
// server's memory, so behind a load balancer a player gets the allowance once per instance: it
// stops floods, not careful abuse.
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace gameserver {

class RateLimiter {
 public:
  RateLimiter(double perMinute, int burst) : perMs_(perMinute / 60000.0), burst_(burst) {}
  // True (and one post taken) when the player may post at `nowMs`.
  bool Allow(std::int64_t player, std::int64_t nowMs);

 private:
  struct Bucket {
    double tokens;
    std::int64_t lastMs;
  };
  double perMs_;
  int burst_;
  std::mutex mutex_;
  std::unordered_map<std::int64_t, Bucket> buckets_;
};

}  // namespace gameserver
