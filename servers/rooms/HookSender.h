#pragma once
// Forwarded property changes, POSTed to the game server off the service's loop, each signed
// with the shared secret. A hook that meets no answer or a 5xx is sent again a few times (the
// game server settles a room once, so a repeat is harmless); one refused with a 4xx is logged
// and dropped. The queue is bounded: past it hooks are dropped and counted.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace rooms_server {

class HookSender {
 public:
  // An empty `url` or `secret` sends nothing.
  HookSender(std::string url, std::string secret, int maxPending);
  ~HookSender();

  bool enabled() const { return !origin_.empty(); }
  void Send(std::string body);
  // Waits up to `seconds` for the queue to empty (at shut-down), then stops.
  void Drain(double seconds);

  std::uint64_t sent() const { return sent_; }
  std::uint64_t failed() const { return failed_; }
  std::uint64_t dropped() const { return dropped_; }

 private:
  void Work();
  bool Deliver(const std::string& body);

  std::string origin_, path_, secret_;
  std::size_t maxPending_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::string> pending_;
  bool busy_ = false, stopping_ = false;
  std::thread worker_;
  std::atomic<std::uint64_t> sent_{0}, failed_{0}, dropped_{0};
};

}  // namespace rooms_server
