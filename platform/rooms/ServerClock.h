#pragma once
// The client's estimate of the service's clock from ping round trips: each answer says what
// the service's clock read while the ping was away, so the offset is that reading minus the
// midpoint of the trip. The trip with the shortest round time among the recent ones is the
// least disturbed by queues and resends, and gives the estimate. Readings never go back.
#include <cstddef>
#include <deque>
#include <optional>

namespace rooms {

class ServerClock {
 public:
  // One round trip: sent and received on the local clock, `serverTime` the service's reading.
  void AddSample(double sent, double serverTime, double received);
  // Forgets the samples (a new connection, maybe to another instance) but keeps the offset in
  // use until a new sample comes, and keeps readings from going back.
  void Restart();
  // The service's time at local time `now`, or nothing before the first sample.
  std::optional<double> At(double now);
  // The round trip of the sample in use, in seconds (0 before any).
  double roundTrip() const { return best_ ? best_->received - best_->sent : 0; }
  std::size_t samples() const { return samples_.size(); }

  static constexpr std::size_t kWindow = 16;

 private:
  struct Sample {
    double sent, serverTime, received;
    double offset() const { return serverTime - (sent + received) / 2; }
  };
  std::deque<Sample> samples_;
  std::optional<Sample> best_;
  std::optional<double> offset_;
  double floor_ = 0;
};

}  // namespace rooms
