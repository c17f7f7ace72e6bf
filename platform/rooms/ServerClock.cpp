/*
 * Each sample picks the fastest of the last 16 trips anew and takes its offset, while floor_ holds
 * readings level when that offset drops.
 */
#include "platform/rooms/ServerClock.h"

#include <algorithm>

namespace rooms {

void ServerClock::AddSample(double sent, double serverTime, double received) {
  // Written as a negation so that a NaN time is rejected too.
  if (!(received >= sent)) return;
  samples_.push_back({sent, serverTime, received});
  if (samples_.size() > kWindow) samples_.pop_front();
  best_ = *std::min_element(samples_.begin(), samples_.end(), [](const Sample& a, const Sample& b) {
    return a.received - a.sent < b.received - b.sent;
  });
  offset_ = best_->offset();
}

void ServerClock::Restart() {
  samples_.clear();
  best_.reset();
}

std::optional<double> ServerClock::At(double now) {
  if (!offset_) return std::nullopt;
  floor_ = std::max(floor_, now + *offset_);
  return floor_;
}

}  // namespace rooms
