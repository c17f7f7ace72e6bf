/*
 * Appends a record for each reported start and merely counts the stops; PlayedOn filters the
 * records by source.
 */
#include "platform/audio/NullMixer.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace audio {

void NullMixer::OnPlay(const AudioSource& source) {
  // Names, pitch, volume and loop are copied now, so the record keeps them as they were at the
  // start.
  played_.push_back({engine::Ref<const AudioSource>(&source), source.gameObject().name(),
                     source.clip() ? source.clip()->name() : std::string(), source.pitch(), source.volume(),
                     source.loop(), engine::Time::frameCount()});
}

void NullMixer::OnStop(const AudioSource&) { ++stops_; }

std::vector<NullMixer::Play> NullMixer::PlayedOn(const AudioSource& source) const {
  std::vector<Play> out;
  const engine::Ref<const AudioSource> ref(&source);
  for (const Play& p : played_) {
    if (p.source == ref) out.push_back(p);
  }
  return out;
}

void NullMixer::Clear() {
  played_.clear();
  stops_ = 0;
}

}  // namespace audio
