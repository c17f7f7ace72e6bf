#pragma once
// Decodes Ogg Vorbis held in memory, a piece at a time, to interleaved float samples. Main thread
// only: the mixer decodes music ahead into a StreamBuffer here and the device thread reads that.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace audio {

class OggDecoder {
 public:
  struct Info {
    int channels = 0;
    int frequency = 0;
    size_t frames = 0;  // sample frames of the whole stream
  };

  // The format and length of `bytes`, or nothing with `error` set when they are not Ogg Vorbis.
  static std::optional<Info> Probe(const std::string& bytes, std::string* error);

  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Starts decoding `bytes` from their beginning; kept alive while this decoder uses them. False
  // (and nothing open) when they are not Ogg Vorbis.
  bool Open(std::shared_ptr<const std::string> bytes);
  bool isOpen() const { return file_ != nullptr; }
  const Info& info() const { return info_; }
  // Decodes up to `frames` frames into `out` (frames × channels floats); returns how many it
  // wrote, 0 at the end of the stream or on damage past the headers.
  size_t Read(float* out, size_t frames);
  // Goes to frame `frame` (past the end: the end); false when the stream cannot seek.
  bool Seek(size_t frame);

 private:
  struct File;
  void Close();

  std::unique_ptr<File> file_;
  Info info_;
};

}  // namespace audio
