#include "platform/audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

// The clip's sample at fractional frame `pos` on channel `ch`; past the end it reads the first
// frame when looping (so the seam interpolates smoothly) and silence otherwise.
float Sample(const AudioClip& clip, double pos, int ch, bool loop) {
  const size_t n = clip.frames();
  const auto i0 = static_cast<size_t>(pos);
  size_t i1 = i0 + 1;
  const float frac = static_cast<float>(pos - static_cast<double>(i0));
  const auto& s = clip.samples();
  const auto at = [&](size_t i) { return s[i * static_cast<size_t>(clip.channels()) + static_cast<size_t>(ch)]; };
  const float a = at(i0);
  float b = 0;
  if (i1 < n) b = at(i1);
  else if (loop) b = at(0);
  return a + (b - a) * frac;
}

}  // namespace

bool Voice::MixStream(float* out, size_t frames, int channels, int rate) {
  StreamBuffer& s = *stream;
  StreamBuffer::Cursor& at = s.cursor;
  const int sourceChannels = s.channels();
  const double step = std::max(0.0f, pitch) * clip->frequency() / rate;
  if (!at.primed) {
    // The first frame goes to `to` with the cursor on it: the loop below moves it to `from`.
    if (!s.Pop(at.to)) return !s.drained();  // late: silence until the first frame is there
    at.fraction = 1;
    at.primed = true;
  }
  for (size_t f = 0; f < frames; ++f) {
    while (at.fraction >= 1) {
      if (at.past) return false;
      std::copy_n(at.to, sourceChannels, at.from);
      if (!s.Pop(at.to)) {
        if (!s.drained()) return true;  // late: hold on `to` (now in both) until more arrives
        // Past the last frame a one-shot fades to silence, as a clip held in memory does.
        std::fill_n(at.to, sourceChannels, 0.0f);
        at.past = true;
      }
      at.fraction -= 1;
    }
    const auto frac = static_cast<float>(at.fraction);
    for (int c = 0; c < channels; ++c) {
      const int sc = c % sourceChannels;
      out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] +=
          volume * (at.from[sc] + (at.to[sc] - at.from[sc]) * frac);
    }
    at.fraction += step;
    position += step / clip->frequency();
  }
  return true;
}

bool Voice::MixInto(float* out, size_t frames, int channels, int rate) {
  if (!clip || rate <= 0 || channels <= 0) return false;
  if (clip->isStreamed()) return stream && MixStream(out, frames, channels, rate);
  const double speed = std::max(0.0f, pitch);
  if (!clip->hasSamples()) {
    position += static_cast<double>(frames) / rate * speed;
    if (position < clip->length()) return true;
    if (!loop) return false;
    position = clip->length() > 0 ? std::fmod(position, static_cast<double>(clip->length())) : 0;
    return true;
  }
  const double n = static_cast<double>(clip->frames());
  const double step = speed * clip->frequency() / rate;
  double pos = position * clip->frequency();
  for (size_t f = 0; f < frames; ++f) {
    if (pos >= n) {
      if (!loop) {
        position = pos / clip->frequency();
        return false;
      }
      pos = std::fmod(pos, n);
    }
    for (int c = 0; c < channels; ++c) {
      out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] +=
          volume * Sample(*clip, pos, c % clip->channels(), loop);
    }
    pos += step;
  }
  position = pos / clip->frequency();
  return loop || pos < n;
}

}  // namespace audio
