#pragma once
// The sound card: a mixer that plays the game's audio sources through SDL's default output.
//
// Once per frame the main thread hands over what plays (Submit): a snapshot of every playing
// source, each start of a source under its own id. SDL's audio thread mixes from the latest
// snapshot. A voice keeps its own play position from the moment it starts, so it never jumps when
// a new snapshot arrives; the snapshot only brings new starts, the current volume, pitch and loop
// flag, and which voices stopped. A stopped voice fades out over one buffer instead of clicking;
// a voice that reached the end of its clip plays what the device has left of it. The sum passes a
// soft clipper, so loud moments bend instead of wrapping.
//
// Streamed clips (music) are decoded here on the main thread, at each Submit, a little ahead into
// a fixed ring per playing start that the audio thread reads; a looping one is rewound here too.
//
// The two threads share only the snapshot and those rings, swapped under a short lock that the
// audio thread never waits for; the audio thread allocates nothing, decodes nothing and never
// drops the last reference to a clip or a ring.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Voice.h"

namespace backend::sdl {

class AudioDevice : public audio::Mixer {
 public:
  // One start of one source as the audio thread sees it.
  struct Playing {
    uint64_t id = 0;  // a new start of a source, even of the same clip, gets a new, higher id
    audio::Voice voice;
    bool ending = false;  // reached the end of its clip: play out what is left, no looping
  };

  static constexpr size_t kMaxVoices = 64;
  // A streamed clip is decoded this far ahead of the device (it covers a stalled main thread).
  static constexpr double kStreamAheadSeconds = 1.0;
  // At most this much of it is decoded in one Submit, so a track's start costs no frame much.
  static constexpr double kStreamStepSeconds = 0.25;
  // Sums below this level pass unchanged.
  static constexpr float kKnee = 0.7f;

  // A mixer at `rate` Hz with `channels` interleaved channels; Open takes what the device gives.
  explicit AudioDevice(int rate = 48000, int channels = 2);
  ~AudioDevice() override;  // closes
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output (float stereo, 48000 Hz or what the device prefers, a buffer of
  // about 10 ms), starts it and makes this the current mixer. Without a usable device it logs
  // one line and returns false; the game then runs silent. Pair with Close.
  bool Open();
  // The same on a thread of its own, so that a slow sound driver (one probing for cards that are
  // not there takes 100 ms) does not hold the window's first frames: the first Submit after the
  // device is open takes it into use, and sounds already playing then are heard from there on.
  // Pair with Close.
  void OpenInBackground();
  // Stops the device (waiting for an opening still under way) and, if this is the current mixer,
  // restores the silent default.
  void Close();
  bool isOpen() const { return deviceId_ != 0; }
  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // Main thread, once per frame after the components' Update: hands what the sources play now
  // to the audio thread.
  void Submit();
  // The same for a given list (ids must follow the rules of Playing::id).
  void Submit(const std::vector<Playing>& playing);

  // Writes `frames` frames (interleaved by channels()) mixed from the latest snapshot. The audio
  // thread's callback; tests call it directly.
  void Mix(float* out, size_t frames);

  // The soft clipper: identity up to kKnee, then bending smoothly towards ±1 (never reaching it).
  static float SoftClip(float x);

  void OnPlay(const audio::AudioSource& source) override;
  void OnStop(const audio::AudioSource& source) override;

 private:
  // A voice on the audio thread.
  struct Slot {
    uint64_t id = 0;
    audio::Voice voice;  // mixed at volume 1; the gains below scale it
    float gain = 0;      // volume reached at the end of the last buffer
    float target = 0;    // volume of the latest snapshot
    bool stopping = false;  // gone from the snapshot: fades out over this buffer
    bool used = false;
  };
  // A source that reached the end of its clip, reported for a few more frames.
  struct Ending {
    Playing playing;
    int framesLeft = 0;
  };

  // The decoder of one start of a streamed clip and the ring it fills.
  struct Stream {
    audio::OggDecoder decoder;
    std::shared_ptr<audio::StreamBuffer> buffer;
  };

  // What opening the device found; made on the opening thread, read on the main thread.
  struct Opening {
    uint32_t id = 0;
    int rate = 0, channels = 0, samples = 0;
    std::string error;
  };
  static Opening OpenDevice(AudioDevice* device);
  // Starts the device `opening` found (or says why there is none); main thread.
  bool Adopt(const Opening& opening);
  // Adopts the background opening once it is done, or at once with `wait`.
  void TakeBackgroundOpening(bool wait);

  void Publish();
  // Gives every streamed voice of pending_ its ring, decoded ahead; drops the streams of starts
  // that are gone.
  void FeedStreams();
  void Feed(Stream& stream, bool loop);
  void TakeSnapshot();
  // Adds the slot's voice to `out`, moving its gain linearly to the target over the buffer;
  // frees the slot when the voice has ended or faded out.
  void MixSlot(Slot& slot, float* out, size_t frames);

  int rate_;
  int channels_;
  uint32_t deviceId_ = 0;
  std::thread opener_;
  std::atomic<bool> openingDone_{false};
  Opening opening_;  // written by opener_ before openingDone_

  // The current start of a source, and the last Submit that found it playing.
  struct Start {
    uint64_t id = 0;
    uint64_t seen = 0;
  };

  // Main thread only.
  std::unordered_map<const audio::AudioSource*, Start> starts_;
  std::vector<Ending> ending_;
  std::vector<Playing> pending_;
  uint64_t nextId_ = 0;
  uint64_t submits_ = 0;
  std::unordered_map<uint64_t, Stream> streams_;  // by start id
  std::vector<float> decoded_;

  // Shared, under mutex_.
  std::mutex mutex_;
  std::vector<Playing> shared_;
  bool fresh_ = false;

  // Audio thread only. The previous snapshot stays held for one more buffer, so voices fading
  // out of it never release the last reference to their clip here.
  std::vector<Playing> active_, previous_;
  std::array<Slot, kMaxVoices> slots_{};
  uint64_t lastSeenId_ = 0;
  std::vector<float> scratch_;
};

}  // namespace backend::sdl
