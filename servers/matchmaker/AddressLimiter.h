#pragma once
// New connections per IPv4 address: a bucket of `burst` refilled at `perSecond`. Addresses
// idle long enough to have a full bucket again are forgotten by Prune, so the table stays the
// size of the recent callers. Not thread-safe: the matchmaker's loop owns it.
#include <cstdint>
#include <unordered_map>

namespace matchmaker {

class AddressLimiter {
 public:
  AddressLimiter(double perSecond, int burst) : perMs_(perSecond / 1000.0), burst_(burst) {}
  // True (and one connection taken) when `address` may connect at `nowMs`.
  bool Allow(std::uint32_t address, std::int64_t nowMs);
  void Prune(std::int64_t nowMs);
  std::size_t tracked() const { return buckets_.size(); }

 private:
  struct Bucket {
    double tokens;
    std::int64_t lastMs;
  };
  double perMs_;
  int burst_;
  std::unordered_map<std::uint32_t, Bucket> buckets_;
};

}  // namespace matchmaker
