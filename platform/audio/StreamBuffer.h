#pragma once
// A fixed ring of interleaved sample frames between one writer (the main thread, decoding ahead)
// and one reader (the device thread, mixing). Neither side ever waits, locks or allocates: the
// writer fills what room there is, the reader takes what is there.
#include <atomic>
#include <cstddef>
#include <vector>

namespace audio {

class StreamBuffer {
 public:
  // Room for `capacityFrames` frames of `channels` samples each (1 to kMaxChannels).
  StreamBuffer(size_t capacityFrames, int channels);

  int channels() const { return channels_; }
  size_t capacity() const { return capacity_; }

  // Writer: frames there is room for now.
  size_t space() const;
  // Writer: appends up to `frames` frames from `in`; returns how many fit.
  size_t Write(const float* in, size_t frames);
  // Writer: no frames follow the ones written (the clip ended without looping).
  void Finish() { finished_.store(true, std::memory_order_release); }

  // Reader: frames waiting.
  size_t available() const;
  // Reader: takes one frame into `out` (channels() floats); false when none is waiting.
  bool Pop(float* out);
  // Reader: nothing is waiting and nothing more will come.
  bool drained() const { return finished_.load(std::memory_order_acquire) && available() == 0; }

  static constexpr int kMaxChannels = 8;
  // Where the reader is between two frames, for resampling; the reader's alone.
  struct Cursor {
    float from[kMaxChannels] = {}, to[kMaxChannels] = {};
    double fraction = 0;  // from `from` (0) towards `to` (1)
    bool primed = false;  // both frames taken
    bool past = false;    // `to` is the silence after the last frame
  };
  Cursor cursor;

 private:
  std::vector<float> samples_;
  size_t capacity_;
  int channels_;
  // Frame counts written and read since the start; their difference is what waits.
  std::atomic<size_t> written_{0}, read_{0};
  std::atomic<bool> finished_{false};
};

}  // namespace audio
