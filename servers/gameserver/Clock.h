#pragma once
// Where the server reads the time. Leaderboard periods, resets and tie order follow it, so
// tests hand the server a clock they move by hand.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace gameserver {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t NowMs() const = 0;
};

class SystemClock : public Clock {
 public:
  std::int64_t NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(std::int64_t ms) : ms_(ms) {}
  std::int64_t NowMs() const override { return ms_.load(); }
  void Set(std::int64_t ms) { ms_ = ms; }
  void Advance(std::int64_t ms) { ms_ += ms; }

 private:
  std::atomic<std::int64_t> ms_;
};

}  // namespace gameserver
