#pragma once
// A snapshot of one playing source, taken on the main thread, that a device mixer can render on
// its own thread: everything it needs is copied or shared, nothing points back into the scene.
#include <cstddef>

#include "platform/audio/AudioClip.h"

namespace audio {

struct Voice {
  ClipRef clip;
  double position = 0;  // seconds into the clip
  float volume = 1;
  float pitch = 1;
  bool loop = false;

  // Adds `frames` frames of this voice to `out` (interleaved by `channels`, at `rate` Hz), stepping
  // through the clip at pitch × clip rate / `rate` with linear interpolation. A mono clip feeds
  // every output channel; otherwise output channel c takes clip channel c mod the clip's channels.
  // Advances `position`; returns false once a voice that does not loop has run past its end.
  bool MixInto(float* out, size_t frames, int channels, int rate);
};

}  // namespace audio
