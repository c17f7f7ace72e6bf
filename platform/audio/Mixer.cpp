#include "platform/audio/Mixer.h"

namespace audio {
namespace {

// The default: no device and no history, so a long headless run grows nothing.
class DiscardMixer : public Mixer {
 public:
  void OnPlay(const AudioSource&) override {}
  void OnStop(const AudioSource&) override {}
};

Mixer*& CurrentSlot() {
  static Mixer* current = nullptr;
  return current;
}

}  // namespace

Mixer& Mixer::Current() {
  static DiscardMixer fallback;
  Mixer* m = CurrentSlot();
  return m ? *m : fallback;
}

void Mixer::SetCurrent(Mixer* mixer) { CurrentSlot() = mixer; }

}  // namespace audio
