#pragma once
// A snapshot of one playing source, taken on the main thread, that a device mixer can render on
// its own thread: everything it needs is copied or shared, nothing points back into the scene.
#include <cstddef>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/StreamBuffer.h"

namespace audio {

struct Voice {
  ClipRef clip;
  double position = 0;  // seconds into the clip
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // A streamed clip's decoded frames, filled ahead by the mixer's main-thread side (which also
  // loops them); null for clips held as samples.
  std::shared_ptr<StreamBuffer> stream;

  // Adds `frames` frames of this voice to `out` (interleaved by `channels`, at `rate` Hz), stepping
  // through the clip at pitch × clip rate / `rate` with linear interpolation. A mono clip feeds
  // every output channel; otherwise output channel c takes clip channel c mod the clip's channels.
  // Advances `position`; returns false once a voice that does not loop has run past its end.
  // A streamed voice plays what its stream holds: silence while the stream runs late, false once
  // it has drained. Allocates nothing and never waits.
  bool MixInto(float* out, size_t frames, int channels, int rate);

 private:
  bool MixStream(float* out, size_t frames, int channels, int rate);
};

}  // namespace audio
