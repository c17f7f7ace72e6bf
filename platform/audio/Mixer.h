#pragma once
// Where audio sources report what they start and stop. By default the reports go nowhere; the
// null mixer records them for tests. A device mixer also renders: once per frame, on the main
// thread, it takes AudioSource::PlayingVoices() and hands the snapshot to its device thread,
// which calls Voice::MixInto for each voice. Sources never call into a device inside the frame.
namespace audio {

class AudioSource;

class Mixer {
 public:
  virtual ~Mixer() = default;
  // `source` started its clip from the beginning (with its pitch, volume and loop as they are now).
  virtual void OnPlay(const AudioSource& source) = 0;
  // `source` stopped: by Stop, a new clip, reaching the end of its clip, or being disabled.
  virtual void OnStop(const AudioSource& source) = 0;

  // The mixer every source reports to: the one set with SetCurrent, else one that discards.
  static Mixer& Current();
  // Makes `mixer` current; nullptr restores the discarding default. Keep it alive while current.
  static void SetCurrent(Mixer* mixer);
};

}  // namespace audio
