#pragma once
// The one process-wide sound player: every clip of the game, a few fixed sources for effects, the
// music track chosen by the fight's pace, hit and swing pitch following the time scale, and the
// player's "sound" and "music" switches, kept in the plain preference store.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"

class AudioManager : public engine::Component {
 public:
  using Source = engine::Ref<audio::AudioSource>;
  using Clips = std::vector<audio::ClipRef>;

  // The equipped weapon as the hit sounds need it.
  struct EquippedWeapon {
    std::string id;
    int subCategory = 0;
  };

  static constexpr float kMusicVolume = 0.2f;

  static inline engine::Ref<AudioManager> instance;
  // The current enemy speed of the fight's wave manager, or nothing when the scene has none. Set
  // by the fight code; unset means the menus' tracks are played.
  static inline std::function<std::optional<float>()> waveSpeedProvider;
  // The equipped weapon, or nothing before the game data is loaded (unarmed hits then). Set by the
  // game data code.
  static inline std::function<std::optional<EquippedWeapon>()> equippedWeaponProvider;

  bool soundOn = true;
  bool musicOn = true;

  Source audioSource, hitSource, swingSource, effect1Source, effect2Source, soundtrackSource;
  audio::ClipRef buttonClip, scrollClip, startingClip, endingClip, shieldClip, lightningClip;
  audio::ClipRef slowClip, slowEnd, slowContinuedClip;
  Clips swingClips;
  Clips unarmedHitClips, clawHitClips, daggerHitClips, swordHitClips, axeHitClips, polearmHitClips;
  Clips thugScreamClips, blinkerScreamClips, bruteScreamClips;
  Clips soundtrackList;

  // Keeps the first manager (surviving scene loads) and reads the switches; a later copy destroys
  // its own object. Set the fields before the object becomes active.
  void Awake() override;
  // Pitch of hits and swings from the time scale; the next music track when none plays.
  void Update() override;

  // Menu sounds on the manager's own source.
  void playButtonSound();
  void playScrollSound();
  // A random swing on the swing source.
  void PlaySwing();
  // The same as PlaySwing; `weaponType` is not used.
  void playSwingSound(int weaponType);
  // A random hit of the equipped weapon's kind on the hit source.
  void playHitSound();
  // A random unarmed hit on the hit source and a random thug scream on the swing source.
  void playGotHitSound();
  // A random scream of the enemy kind on the enemy's own source.
  void PlayThugScream(const Source& source);
  void PlayBlinkerScream(const Source& source);
  void PlayBruteScream(const Source& source);
  // One-shot effects on effect source 1.
  void playStarting();
  void playEnding();
  void playBlock();
  void playLightning();
  // Replays whatever clip the swing source holds.
  void playGruntSound();
  // Slow time: the loop on effect source 2 and the start sound on effect source 1.
  void startSlow();
  // Stops the slow-time loop (whatever the sound switch) and plays its end sound.
  void endSlow();
  // Flips the sound switch, stores it and returns the new value.
  bool toggleSound();
  // Flips the music switch, sets the music volume, stores it and returns the new value.
  bool toggleMusic();

  // The hit array for a weapon: unarmed for "fist1" and unknown kinds, claws for other fists.
  const Clips& HitClipsFor(const std::string& itemId, int subCategory) const;

 private:
  // Puts `clip` on `source` and plays it, while sound is on; an unset clip leaves the source alone.
  void PlayEffect(const Source& source, const audio::ClipRef& clip);
  void PlayRandom(const Source& source, const Clips& clips);
  void StartNextTrack();
  // The half-open range of soundtrack indices for the current pace.
  std::pair<int, int> TrackRange() const;

  bool trackMissingLogged_ = false;
  // Sound choices draw from their own generator: whether sound is on, or when a track happens to
  // end, must not change the fight's random sequence (recorded fights play back from it).
  engine::RandomStream soundRandom_{SoundSeed()};
  static uint64_t SoundSeed();
};
