#pragma once
// A mixer without a device: it records every start, so tests can ask which clip played on which
// source and at what pitch.
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/engine/Ref.h"

namespace audio {

class NullMixer : public Mixer {
 public:
  struct Play {
    engine::Ref<const AudioSource> source;
    std::string sourceObject;  // name of the source's scene object
    std::string clip;
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    int frame = 0;
  };

  void OnPlay(const AudioSource& source) override;
  void OnStop(const AudioSource& source) override;

  // Every start since the last Clear, oldest first.
  const std::vector<Play>& played() const { return played_; }
  // The starts on `source`, oldest first.
  std::vector<Play> PlayedOn(const AudioSource& source) const;
  int stopCount() const { return stops_; }
  void Clear();

 private:
  std::vector<Play> played_;
  int stops_ = 0;
};

}  // namespace audio
