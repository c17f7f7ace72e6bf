/*
 * Plays clips on its own clock: Play and Stop change the state and report to the current Mixer,
 * while Update advances the position by unscaled frame time and pitch. Sources list themselves in
 * one registry for as long as they live, and PlayingVoices takes its snapshot from there.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace audio {
namespace {

std::vector<AudioSource*>& Registry() {
  static std::vector<AudioSource*> sources;
  return sources;
}

}  // namespace

AudioSource::AudioSource() { Registry().push_back(this); }

AudioSource::~AudioSource() { std::erase(Registry(), this); }

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

std::vector<Voice> AudioSource::PlayingVoices() {
  std::vector<Voice> out;
  for (const AudioSource* s : Registry()) {
    if (s->playing_) out.push_back(s->voice());
  }
  return out;
}

void AudioSource::SetClip(ClipRef clip) {
  if (clip == clip_) return;
  Halt();
  clip_ = std::move(clip);
  position_ = 0;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!clip_) return;
  if (!isActiveAndEnabled()) {
    engine::Debug::LogWarning("cannot play " + clip_->name() + " on " + gameObject().name() +
                              ": its audio source is inactive or disabled");
    return;
  }
  // Restarting a playing source sends another OnPlay without an OnStop in between.
  position_ = 0;
  playing_ = true;
  startFrame_ = engine::Time::frameCount();
  Mixer::Current().OnPlay(*this);
}

void AudioSource::Stop() {
  Halt();
  position_ = 0;
}

// Leaves position_ alone, so OnStop still sees how far the clip got; Stop rewinds afterwards.
void AudioSource::Halt() {
  if (!playing_) return;
  playing_ = false;
  Mixer::Current().OnStop(*this);
}

void AudioSource::Update() {
  if (!playing_ || startFrame_ == engine::Time::frameCount()) return;
  position_ += static_cast<double>(engine::Time::unscaledDeltaTime()) * std::max(0.0f, pitch_);
  const double length = clip_->length();
  if (position_ < length) return;
  if (!loop_) {
    position_ = length;
    // The overshoot carries into the next round: 4.5 s in a 2 s clip continues at 0.5 s.
    Halt();
  } else {
    // A looping clip of length 0 simply stays at its start.
    position_ = length > 0 ? std::fmod(position_, length) : 0;
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace audio
