#pragma once
// A named, immutable sound: interleaved float samples in [-1, 1] at a sample rate, or compressed
// Ogg Vorbis that a mixer decodes while it plays (music: streamed, never held whole as samples),
// or only a length (missing files need no samples). Shared between sources as ClipRef.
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
  // A streamed clip of Ogg Vorbis `bytes` (only the headers are read now). On bad data returns
  // nullptr and writes the reason to `error`.
  static ClipRef FromOgg(std::string name, std::string bytes, std::string* error);
  // The sound at resource `path` (".ogg" or ".wav" appended when needed; the file's content
  // decides which it is), named after the path's last part. A missing or unreadable file logs one
  // line and gives a silent clip of length 0 of that name.
  static ClipRef Load(std::string_view path);

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (one value per channel each), streamed ones included; 0 for a clip without
  // samples.
  size_t frames() const {
    if (encoded_) return streamFrames_;
    return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0;
  }
  // The decoded samples; empty for a streamed clip.
  const std::vector<float>& samples() const { return samples_; }
  bool hasSamples() const { return !samples_.empty(); }
  // Compressed, decoded only while it plays (see OggDecoder).
  bool isStreamed() const { return encoded_ != nullptr; }
  const std::shared_ptr<const std::string>& encoded() const { return encoded_; }

 private:
  AudioClip(std::string name, std::vector<float> samples, int frequency, int channels, float length)
      : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency), channels_(channels),
        length_(length) {}

  std::string name_;
  std::vector<float> samples_;
  std::shared_ptr<const std::string> encoded_;
  size_t streamFrames_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  float length_ = 0;
};

}  // namespace audio
