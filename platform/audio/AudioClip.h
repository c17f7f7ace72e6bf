#pragma once
// A named, immutable sound: interleaved float samples in [-1, 1] at a sample rate, or only a
// length (the null backend and missing files need no samples). Shared between sources as ClipRef.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // A clip of `samples` (interleaved by `channels`) at `frequency` Hz. Bad rates or channel counts
  // give a silent clip of length 0 and one error line.
  static ClipRef FromSamples(std::string name, std::vector<float> samples, int frequency, int channels);
  // A clip without samples that lasts `seconds` (negative counts as 0).
  static ClipRef Silent(std::string name, float seconds);
  // Decodes a RIFF/WAVE file (PCM 8/16/24/32 bit or 32-bit float). On bad data returns nullptr and
  // writes the reason to `error`.
  static ClipRef FromWav(std::string name, std::string_view bytes, std::string* error);
  // The sound at resource `path` (".wav" appended when needed), named after the path's last part.
  // A missing or unreadable file logs one line and gives a silent clip of length 0 of that name.
  static ClipRef Load(std::string_view path);

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (one value per channel each); 0 for a clip without samples.
  size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  const std::vector<float>& samples() const { return samples_; }
  bool hasSamples() const { return !samples_.empty(); }

 private:
  AudioClip(std::string name, std::vector<float> samples, int frequency, int channels, float length)
      : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency), channels_(channels),
        length_(length) {}

  std::string name_;
  std::vector<float> samples_;
  int frequency_ = 0;
  int channels_ = 0;
  float length_ = 0;
};

}  // namespace audio
