/*
 * Plays the game's effects and music through its audio sources, governed by two switches kept in
 * the player prefs. Effects pass through PlayEffect or a check of soundOn before they start, while
 * music is muted by volume and Update starts a new track once the last has ended. The track is
 * drawn from a range that follows the wave speed, or from the first three when no speed is
 * available. A source holds one clip at a time, so methods sharing a source cut each other off.
 */
#include "game/core/AudioManager.h"

#include <chrono>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/engine/SingleInstance.h"

namespace {

constexpr const char* kSoundKey = "soundOn";
constexpr const char* kMusicKey = "musicOn";

void SetVolume(const AudioManager::Source& source, float volume) {
  if (source) source->SetVolume(volume);
}

}  // namespace

uint64_t AudioManager::SoundSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void AudioManager::Awake() {
  // When the claim fails this object is not the manager in use, so nothing below may run for it.
  if (!engine::ClaimSingleInstance(instance, *this, gameObject())) return;
  audioSource = Source(gameObject().GetComponent<audio::AudioSource>());
  // Without a stored value the switch counts as on.
  soundOn = prefs::PlayerPrefs::GetInt(kSoundKey, 1) == 1;
  musicOn = prefs::PlayerPrefs::GetInt(kMusicKey, 1) == 1;
  SetVolume(soundtrackSource, musicOn ? kMusicVolume : 0.0f);
}

void AudioManager::Update() {
  if (soundOn) {
    // Hits and swings deepen with slowed time; the other sources keep their pitch.
    const float scale = engine::Time::timeScale();
    if (hitSource) hitSource->SetPitch(scale);
    if (swingSource) swingSource->SetPitch(scale);
  }
  if (musicOn && soundtrackSource && !soundtrackSource->isPlaying()) StartNextTrack();
}

// The upper end is exclusive. Speed 1.5 gives {3, 6}, so tracks 3 to 5; speed 4 gives {6, 9} and
// needs nine tracks. {-1, -1} means the list cannot serve this speed.
std::pair<int, int> AudioManager::TrackRange() const {
  const std::optional<float> speed = waveSpeedProvider ? waveSpeedProvider() : std::nullopt;
  if (!speed) return {0, 3};
  // Tested as floats first: a speed far out of range must not reach an integer conversion.
  const float lo = std::trunc(*speed + 2.0f);
  const float hi = std::trunc(*speed + 5.0f);
  // The negated form also catches NaN, for which both comparisons are false.
  if (!(lo >= 0 && hi <= static_cast<float>(soundtrackList.size()))) return {-1, -1};
  return {static_cast<int>(lo), static_cast<int>(hi)};
}

void AudioManager::StartNextTrack() {
  const auto [lo, hi] = TrackRange();
  // The menu range {0, 3} comes back without a size check, so the upper end is tested here as
  // well.
  if (lo < 0 || hi > static_cast<int>(soundtrackList.size())) {
    // Update retries every frame while no track plays; the flag keeps that to one warning until a
    // track starts again.
    if (!trackMissingLogged_) {
      engine::Debug::LogWarning("the soundtrack list holds " + std::to_string(soundtrackList.size()) +
                                " tracks, too few for the current pace: no music");
      trackMissingLogged_ = true;
    }
    return;
  }
  trackMissingLogged_ = false;
  soundtrackSource->SetClip(soundtrackList[static_cast<size_t>(soundRandom_.Range(lo, hi))]);
  // A looping track would never stop playing, and Update would never move on to the next.
  soundtrackSource->SetLoop(false);
  soundtrackSource->Play();
}

void AudioManager::PlayEffect(const Source& source, const audio::ClipRef& clip) {
  // A clip the scene left unset must not cut off what the source is playing.
  if (!soundOn || !source || !clip) return;
  source->SetClip(clip);
  source->Play();
}

void AudioManager::PlayRandom(const Source& source, const Clips& clips) {
  if (!soundOn || !source || clips.empty()) return;
  PlayEffect(source, clips[static_cast<size_t>(soundRandom_.Range(0, static_cast<int>(clips.size())))]);
}

void AudioManager::playButtonSound() { PlayEffect(audioSource, buttonClip); }
void AudioManager::playScrollSound() { PlayEffect(audioSource, scrollClip); }
void AudioManager::PlaySwing() { PlayRandom(swingSource, swingClips); }
void AudioManager::playSwingSound(int /*weaponType*/) { PlayRandom(swingSource, swingClips); }

const AudioManager::Clips& AudioManager::HitClipsFor(const std::string& itemId, int subCategory) const {
  switch (subCategory) {
    // Within category 0 only the item "fist1" sounds like bare hands; the others use the claw
    // clips.
    case 0: return itemId == "fist1" ? unarmedHitClips : clawHitClips;
    case 1: return daggerHitClips;
    case 2: return swordHitClips;
    case 3: return axeHitClips;
    case 4: return polearmHitClips;
    default: return unarmedHitClips;
  }
}

void AudioManager::playHitSound() {
  if (!soundOn) return;
  const std::optional<EquippedWeapon> weapon = equippedWeaponProvider ? equippedWeaponProvider() : std::nullopt;
  PlayRandom(hitSource, weapon ? HitClipsFor(weapon->id, weapon->subCategory) : unarmedHitClips);
}

// The blow and the scream go to different sources so that they can overlap.
void AudioManager::playGotHitSound() {
  PlayRandom(hitSource, unarmedHitClips);
  PlayRandom(swingSource, thugScreamClips);
}

void AudioManager::PlayThugScream(const Source& source) { PlayRandom(source, thugScreamClips); }
void AudioManager::PlayBlinkerScream(const Source& source) { PlayRandom(source, blinkerScreamClips); }
void AudioManager::PlayBruteScream(const Source& source) { PlayRandom(source, bruteScreamClips); }

void AudioManager::playStarting() { PlayEffect(effect1Source, startingClip); }
void AudioManager::playEnding() { PlayEffect(effect1Source, endingClip); }
void AudioManager::playBlock() { PlayEffect(effect1Source, shieldClip); }
void AudioManager::playLightning() { PlayEffect(effect1Source, lightningClip); }

// Sets no clip: it replays whatever swingSource holds, be it a swing or the scream from
// playGotHitSound.
void AudioManager::playGruntSound() {
  if (soundOn && swingSource) swingSource->Play();
}

// The loop has effect2Source to itself, so a block or lightning sound on effect1Source cuts off
// only the opening sound.
void AudioManager::startSlow() {
  if (!soundOn) return;
  if (effect2Source) {
    effect2Source->SetClip(slowContinuedClip);
    effect2Source->SetLoop(true);
    effect2Source->Play();
  }
  PlayEffect(effect1Source, slowClip);
}

void AudioManager::endSlow() {
  // The loop stops even with sound off: switched off while slow time ran, it would otherwise loop
  // on for good. Stopping a source that is not playing changes nothing.
  if (effect2Source) {
    effect2Source->SetLoop(false);
    effect2Source->Stop();
  }
  PlayEffect(effect1Source, slowEnd);
}

// Effects already playing run to their end; the switch only stops new ones from starting.
bool AudioManager::toggleSound() {
  soundOn = !soundOn;
  prefs::PlayerPrefs::SetInt(kSoundKey, soundOn ? 1 : 0);
  return soundOn;
}

bool AudioManager::toggleMusic() {
  musicOn = !musicOn;
  // The track keeps running silently, so switching back on resumes it further along, or Update
  // starts another if it has ended.
  SetVolume(soundtrackSource, musicOn ? kMusicVolume : 0.0f);
  prefs::PlayerPrefs::SetInt(kMusicKey, musicOn ? 1 : 0);
  return musicOn;
}
