/*
 * Write and Pop share a ring through two counters that only grow; each side stores its own counter
 * and reads the other's. With capacity 4, 6 written and 3 read, 3 frames wait, 1 fits, and it goes
 * to slot 2.
 */
#include "platform/audio/StreamBuffer.h"

#include <algorithm>

namespace audio {

// At least one frame of capacity keeps the modulo from dividing by zero.
StreamBuffer::StreamBuffer(size_t capacityFrames, int channels)
    : capacity_(std::max<size_t>(1, capacityFrames)), channels_(std::clamp(channels, 1, kMaxChannels)) {
  samples_.resize(capacity_ * static_cast<size_t>(channels_));
}

size_t StreamBuffer::space() const {
  return capacity_ - (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

size_t StreamBuffer::available() const {
  return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
}

size_t StreamBuffer::Write(const float* in, size_t frames) {
  const size_t n = std::min(frames, space());
  const size_t start = written_.load(std::memory_order_relaxed);
  const auto ch = static_cast<size_t>(channels_);
  for (size_t f = 0; f < n; ++f) {
    const size_t slot = (start + f) % capacity_;
    std::copy_n(in + f * ch, ch, samples_.begin() + static_cast<std::ptrdiff_t>(slot * ch));
  }
  // Released after the copy, so a reader that sees the new count also sees the samples.
  written_.store(start + n, std::memory_order_release);
  return n;
}

bool StreamBuffer::Pop(float* out) {
  const size_t at = read_.load(std::memory_order_relaxed);
  if (written_.load(std::memory_order_acquire) == at) return false;
  const auto ch = static_cast<size_t>(channels_);
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>((at % capacity_) * ch), ch, out);
  read_.store(at + 1, std::memory_order_release);
  return true;
}

}  // namespace audio
