/*
 * Runs vorbisfile over a byte string in memory. File joins the bytes, a read position and the
 * library's state, and supplies the callbacks the library reads through. Probe opens a temporary
 * File for the format alone, while Open keeps one for Read and Seek to move through. Both check
 * the stream with ReadInfo, so they accept the same formats.
 */
#include "platform/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace audio {

// The decoder's state over bytes in memory, with the read position its callbacks move.
struct OggDecoder::File {
  std::shared_ptr<const std::string> bytes;
  size_t at = 0;
  // The callbacks get this File's address, so it must not move once opened; OggDecoder::Open
  // builds it on the heap and moves only the pointer.
  OggVorbis_File vf{};
  bool opened = false;

  ~File() {
    if (opened) ov_clear(&vf);
  }

  static size_t ReadBytes(void* to, size_t size, size_t count, void* self) {
    auto* f = static_cast<File*>(self);
    const size_t want = size * count;
    // Seek never sets at beyond the size, so the subtraction cannot wrap; at the end n is 0, which
    // the library takes as end of file.
    const size_t n = std::min(want, f->bytes->size() - f->at);
    std::memcpy(to, f->bytes->data() + f->at, n);
    f->at += n;
    return size ? n / size : 0;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* f = static_cast<File*>(self);
    const auto size = static_cast<ogg_int64_t>(f->bytes->size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at) : size;
    const ogg_int64_t to = base + offset;
    // The size itself is a valid target, since the library seeks to the end to learn the stream's
    // length.
    if (to < 0 || to > size) return -1;
    f->at = static_cast<size_t>(to);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<File*>(self)->at); }

  // Opens the stream; on failure leaves nothing to clear.
  bool Open(std::string* error) {
    // The close callback is null because the bytes belong to the shared_ptr.
    const ov_callbacks callbacks{&File::ReadBytes, &File::Seek, nullptr, &File::Tell};
    // Tell returns a long, so positions in larger data could not be reported.
    if (bytes->size() > static_cast<size_t>(LONG_MAX) || ov_open_callbacks(this, &vf, nullptr, 0, callbacks) != 0) {
      if (error) *error = "not an Ogg Vorbis stream";
      return false;
    }
    opened = true;
    return true;
  }
};

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// The format of an open stream, or nothing when it is one this mixer does not play.
std::optional<OggDecoder::Info> ReadInfo(OggVorbis_File& vf, std::string* error) {
  const vorbis_info* vi = ov_info(&vf, -1);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > kMaxChannels || vi->rate < 1 || vi->rate > kMaxFrequency) {
    if (error) *error = "unsupported channel count or sample rate";
    return std::nullopt;
  }
  if (total < 0) {
    if (error) *error = "the stream's length cannot be read";
    return std::nullopt;
  }
  return OggDecoder::Info{vi->channels, static_cast<int>(vi->rate), static_cast<size_t>(total)};
}

}  // namespace

std::optional<OggDecoder::Info> OggDecoder::Probe(const std::string& bytes, std::string* error) {
  File f;
  f.bytes = std::shared_ptr<const std::string>(&bytes, [](const std::string*) {});  // borrowed for the call
  if (!f.Open(error)) return std::nullopt;
  return ReadInfo(f.vf, error);
}

OggDecoder::OggDecoder() = default;
OggDecoder::~OggDecoder() = default;

void OggDecoder::Close() {
  file_.reset();
  info_ = {};
}

bool OggDecoder::Open(std::shared_ptr<const std::string> bytes) {
  Close();
  if (!bytes) return false;
  auto f = std::make_unique<File>();
  f->bytes = std::move(bytes);
  if (!f->Open(nullptr)) return false;
  const auto info = ReadInfo(f->vf, nullptr);
  if (!info) return false;
  info_ = *info;
  // Stored only after both checks pass, so a failed Open leaves isOpen false.
  file_ = std::move(f);
  return true;
}

size_t OggDecoder::Read(float* out, size_t frames) {
  if (!file_) return 0;
  const auto channels = static_cast<size_t>(info_.channels);
  size_t done = 0;
  while (done < frames) {
    float** planes = nullptr;
    int section = 0;
    // One call may return fewer frames than asked, hence the loop; the cap keeps the count within
    // int.
    const int want = static_cast<int>(std::min<size_t>(frames - done, 4096));
    const long got = ov_read_float(&file_->vf, &planes, want, &section);
    // A hole in the stream (OV_HOLE) is skipped; anything else ends it.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    // A chained stream may change its channel count: what follows is not this clip's sound.
    const vorbis_info* vi = ov_info(&file_->vf, section);
    if (!vi || vi->channels != info_.channels) break;
    for (long i = 0; i < got; ++i) {
      // The library gives one array per channel; in stereo with done = 100, frame i = 3 of channel
      // 1 lands at 103 * 2 + 1 = 207.
      for (size_t c = 0; c < channels; ++c) out[(done + static_cast<size_t>(i)) * channels + c] = planes[c][i];
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

bool OggDecoder::Seek(size_t frame) {
  return file_ && ov_pcm_seek(&file_->vf, static_cast<ogg_int64_t>(std::min(frame, info_.frames))) == 0;
}

}  // namespace audio
