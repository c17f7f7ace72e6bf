/*
 * Turns sound files and raw samples into immutable clips. Load resolves a resource path, reads the
 * file whole and picks a decoder by its first four bytes: Ogg data is only probed and stays
 * compressed, anything else is walked as RIFF chunks, converted to floats and handed to
 * FromSamples. The decoders answer bad data with a null clip and a reason; Load turns that into a
 * log line and a silent clip.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <optional>

#include "platform/audio/OggDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace audio {
namespace {

// OggDecoder.cpp repeats both limits and StreamBuffer the channel count, so a change here has to
// be made there too.
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// Assembles the value byte by byte, so neither the machine's byte order nor alignment matters: 44
// AC at width 2 gives 0xAC44 = 44100. The cast to uint8_t comes first because a signed char would
// spread its sign over the higher bits. The caller ensures that at + width stays within bytes and
// width is at most 4.
uint32_t ReadLE(std::string_view bytes, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

struct WavFormat {
  int tag = 0;  // 1 integer PCM, 3 float
  int channels = 0;
  int frequency = 0;
  int bits = 0;
};

std::optional<WavFormat> ParseFormat(std::string_view chunk, std::string* error) {
  if (chunk.size() < 16) {
    *error = "format chunk too short";
    return std::nullopt;
  }
  // Bytes 8 to 13 (byte rate and block alignment) are passed over; DecodeData works out the frame
  // size from bits and channels.
  WavFormat f{static_cast<int>(ReadLE(chunk, 0, 2)), static_cast<int>(ReadLE(chunk, 2, 2)),
              static_cast<int>(ReadLE(chunk, 4, 4)), static_cast<int>(ReadLE(chunk, 14, 2))};
  // The extensible header keeps the real tag in the first two bytes of its sub-format.
  if (f.tag == 0xFFFE && chunk.size() >= 26) f.tag = static_cast<int>(ReadLE(chunk, 24, 2));
  const bool intOk = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floatOk = f.tag == 3 && f.bits == 32;
  if (!intOk && !floatOk) {
    *error = "unsupported sample format " + std::to_string(f.tag) + "/" + std::to_string(f.bits) + " bit";
    return std::nullopt;
  }
  // A rate field of 2^31 or more turns negative in the cast to int, so the lower bound refuses it
  // too. Refusing 0 channels also keeps DecodeData from dividing by zero.
  if (f.channels < 1 || f.channels > kMaxChannels || f.frequency < 1 || f.frequency > kMaxFrequency) {
    *error = "unsupported channel count or sample rate";
    return std::nullopt;
  }
  return f;
}

float DecodeSample(std::string_view data, size_t at, const WavFormat& f) {
  if (f.tag == 3) {
    const uint32_t raw = ReadLE(data, at, 4);
    float v;
    std::memcpy(&v, &raw, sizeof v);
    return v;
  }
  // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
  if (f.bits == 8) return (static_cast<float>(static_cast<uint8_t>(data[at])) - 128.0f) / 128.0f;
  const int width = f.bits / 8;
  // Sign-extend by placing the sample in the top bits of a 32-bit word.
  const auto shifted = static_cast<int32_t>(ReadLE(data, at, width) << (32 - f.bits));
  // One divisor fits each width, since the shift has moved the sample's sign to bit 31: a 24-bit
  // 0x400000 becomes 0x40000000, which is 0.5.
  return static_cast<float>(shifted) / 2147483648.0f;
}

std::vector<float> DecodeData(std::string_view data, const WavFormat& f) {
  const size_t width = static_cast<size_t>(f.bits / 8);
  const size_t frameBytes = width * static_cast<size_t>(f.channels);
  // The integer division drops an incomplete last frame: 10 bytes of 16-bit stereo hold 2 whole
  // frames of 4 bytes, so count is 4.
  const size_t count = (data.size() / frameBytes) * static_cast<size_t>(f.channels);
  std::vector<float> out(count);
  if (f.tag == 1 && f.bits == 16) {
    // The common case, and the bulk of loading a scene's sounds: a straight conversion.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    for (size_t i = 0; i < count; ++i) {
      const auto v = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
      out[i] = static_cast<float>(v) / 32768.0f;
    }
    return out;
  }
  for (size_t i = 0; i < count; ++i) out[i] = DecodeSample(data, i * width, f);
  return out;
}

std::string LastPart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (std::string_view ext : {".wav", ".ogg"}) {
    // The size test leaves a file called just ".wav" with its name instead of an empty one.
    if (name.size() > 4 && name.substr(name.size() - 4) == ext) name.remove_suffix(4);
  }
  return std::string(name);
}

}  // namespace

ClipRef AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency, int channels) {
  if (frequency < 1 || frequency > kMaxFrequency || channels < 1 || channels > kMaxChannels) {
    engine::Debug::LogError("clip " + name + ": sample rate or channel count out of range, using silence");
    return Silent(std::move(name), 0);
  }
  // Cuts a partial last frame, so 7 stereo samples become 6 and length agrees with frames().
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  const float length = static_cast<float>(samples.size() / static_cast<size_t>(channels)) / static_cast<float>(frequency);
  return ClipRef(new AudioClip(std::move(name), std::move(samples), frequency, channels, length));
}

ClipRef AudioClip::Silent(std::string name, float seconds) {
  // With 0 channels frames() returns 0 without dividing.
  return ClipRef(new AudioClip(std::move(name), {}, 0, 0, seconds > 0 ? seconds : 0));
}

ClipRef AudioClip::FromWav(std::string name, std::string_view bytes, std::string* error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    *error = "not a RIFF/WAVE file";
    return nullptr;
  }
  std::optional<WavFormat> format;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const size_t size = ReadLE(bytes, at + 4, 4);
    // The size field may promise more than the file holds; a truncated file then yields the part
    // that is there.
    const std::string_view body = bytes.substr(at + 8, std::min(size, bytes.size() - at - 8));
    if (id == "fmt ") {
      format = ParseFormat(body, error);
      if (!format) return nullptr;
    } else if (id == "data") {
      if (!format) {
        *error = "data chunk before the format chunk";
        return nullptr;
      }
      return FromSamples(std::move(name), DecodeData(body, *format), format->frequency, format->channels);
    }
    // A chunk of 5 bytes moves at by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  *error = format ? "no data chunk" : "no format chunk";
  return nullptr;
}

ClipRef AudioClip::FromOgg(std::string name, std::string bytes, std::string* error) {
  const auto info = OggDecoder::Probe(bytes, error);
  if (!info) return nullptr;
  const float length = static_cast<float>(info->frames) / static_cast<float>(info->frequency);
  // Held as a non-const pointer until both stream fields are set, because ClipRef gives only const
  // access.
  auto* clip = new AudioClip(std::move(name), {}, info->frequency, info->channels, length);
  clip->encoded_ = std::make_shared<const std::string>(std::move(bytes));
  clip->streamFrames_ = info->frames;
  return ClipRef(clip);
}

ClipRef AudioClip::Load(std::string_view path) {
  std::string name = LastPart(path);
  const auto file = engine::Resources::Resolve(path, {".ogg", ".wav"});
  if (!file) {
    engine::Debug::LogWarning("sound \"" + std::string(path) + "\" not found below " + engine::Resources::root() +
                              ": playing silence");
    return Silent(std::move(name), 0);
  }
  // Read whole in one go: a file read a character at a time was most of a scene's sound loading.
  std::ifstream in(*file, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg the file size; a file that does not open counts as 0 bytes and
  // ends in the warning below.
  std::string bytes(in ? static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())) : 0, '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    // After a short read only the bytes received are kept, so the decoder never sees the zero
    // filler behind them.
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  }
  std::string error;
  const bool ogg = bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
  if (ClipRef clip = ogg ? FromOgg(name, bytes, &error) : FromWav(name, bytes, &error)) return clip;
  engine::Debug::LogWarning("sound \"" + std::string(path) + "\" could not be decoded (" + error + "): playing silence");
  return Silent(std::move(name), 0);
}

}  // namespace audio
