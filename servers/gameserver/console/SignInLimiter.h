#pragma once
// Failed console sign-ins per address: after `failures` within a window, the address is refused
// until that window has passed, whatever it sends. A success does not reset the count, so
// guesses cannot hide among the sign-ins of a known password. In each server's memory; safe
// from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gameserver {

class SignInLimiter {
 public:
  SignInLimiter(int failures, std::int64_t windowMs) : failures_(failures), windowMs_(windowMs) {}

  // True when the address has used up its failures for now.
  bool Blocked(const std::string& address, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(address);
    if (it == windows_.end()) return false;
    if (nowMs - it->second.startMs >= windowMs_) {
      windows_.erase(it);
      return false;
    }
    return it->second.failures >= failures_;
  }

  void Failed(const std::string& address, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (windows_.size() > 100000) Prune(nowMs);
    Window& w = windows_[address];
    if (w.failures == 0 || nowMs - w.startMs >= windowMs_) w = {nowMs, 0};
    ++w.failures;
  }

 private:
  struct Window {
    std::int64_t startMs = 0;
    int failures = 0;
  };
  void Prune(std::int64_t nowMs) {
    for (auto it = windows_.begin(); it != windows_.end();)
      it = nowMs - it->second.startMs >= windowMs_ ? windows_.erase(it) : std::next(it);
  }
  const int failures_;
  const std::int64_t windowMs_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace gameserver
