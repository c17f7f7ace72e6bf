// The sound player as the fight and the settings menu use it: switches that persist, effects on
// their sources, hit sounds by weapon, the slow-time loop, pitch with the time scale and music
// picked by the fight's pace.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "game/core/AudioManager.h"
#include "platform/audio/NullMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Storage.h"

using namespace engine;
using audio::AudioClip;
using audio::AudioSource;
using audio::ClipRef;

namespace {

// Builds silent half-second clips named by prefix and index, such as "swing0" to "swing2". Tests
// recognise the array a random pick came from by the prefix, and rely on the length when they wait
// for a track to end.
AudioManager::Clips Named(const std::string& prefix, int count) {
  AudioManager::Clips out;
  for (int i = 0; i < count; ++i) out.push_back(AudioClip::Silent(prefix + std::to_string(i), 0.5f));
  return out;
}

// Gives each test an empty world, a fixed random seed, a mixer that records what is started, and
// preferences in a new temporary folder. Build assembles a manager, and On and Effects turn the
// mixer's record into clip names. The mixer and the two providers are static settings, so they are
// put in place before a test and cleared after it.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    Debug::ClearLog();
    Random::InitState(11);
    audio::Mixer::SetCurrent(&mixer);
    AudioManager::waveSpeedProvider = nullptr;
    AudioManager::equippedWeaponProvider = nullptr;
    std::string pattern = (std::filesystem::temp_directory_path() / "dravo-fx-XXXXXX").string();
    // mkdtemp writes the finished name over the X's in the string, so it needs a writable buffer,
    // and dir_ is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(prefs::Storage::Open(dir_));
  }
  void TearDown() override {
    // The mixer is a member of this fixture, so the static pointer to it must be dropped before
    // the fixture goes away.
    audio::Mixer::SetCurrent(nullptr);
    AudioManager::waveSpeedProvider = nullptr;
    AudioManager::equippedWeaponProvider = nullptr;
    Time::SetTimeScale(1);
    Engine::Reset();
    // The storage is closed before its folder is deleted.
    prefs::Storage::Close();
    std::filesystem::remove_all(dir_);
  }

  // The manager as a scene builds it: fields set while the object is inactive, then activated.
  AudioManager& Build(bool withClips = true) {
    auto& go = GameObject::Create("AudioManager");
    go.SetActive(false);
    // The manager's own source, which plays the button and scroll sounds; it is there before the
    // manager is added.
    go.AddComponent<AudioSource>();
    auto& m = go.AddComponent<AudioManager>();
    m.hitSource = AddSource(go, "Hit");
    m.swingSource = AddSource(go, "Swing");
    m.effect1Source = AddSource(go, "Effect1");
    m.effect2Source = AddSource(go, "Effect2");
    m.soundtrackSource = AddSource(go, "Soundtrack");
    if (withClips) {
      for (auto [field, name] : {std::pair{&m.buttonClip, "button"}, {&m.scrollClip, "scroll"},
                                 {&m.startingClip, "starting"}, {&m.endingClip, "ending"},
                                 {&m.shieldClip, "shield"}, {&m.lightningClip, "lightning"},
                                 {&m.slowClip, "slow"}, {&m.slowEnd, "slowEnd"},
                                 {&m.slowContinuedClip, "slowLoop"}})
        *field = AudioClip::Silent(name, 0.5f);
      m.swingClips = Named("swing", 3);
      m.unarmedHitClips = Named("unarmed", 2);
      m.clawHitClips = Named("claw", 2);
      m.daggerHitClips = Named("dagger", 2);
      m.swordHitClips = Named("sword", 2);
      m.axeHitClips = Named("axe", 2);
      m.polearmHitClips = Named("polearm", 2);
      m.thugScreamClips = Named("thug", 2);
      m.blinkerScreamClips = Named("blinker", 2);
      m.bruteScreamClips = Named("brute", 2);
      // Nine tracks are needed because the fastest pace tested picks from track6 to track8.
      m.soundtrackList = Named("track", 9);
    }
    // Activation lets the manager's Awake run, by which time its sources and clips are assigned.
    go.SetActive(true);
    return m;
  }
  static AudioManager::Source AddSource(GameObject& parent, const char* name) {
    // Each source sits on a child object of its own, so the mixer's record can tell sources apart
    // by object name, such as "Effect1".
    auto& child = GameObject::Create(name, &parent.transform());
    return AudioManager::Source(&child.AddComponent<AudioSource>());
  }
  // Clip names started on `source` since the last Clear.
  std::vector<std::string> On(const AudioManager::Source& source) const {
    std::vector<std::string> out;
    for (const auto& p : mixer.PlayedOn(*source)) out.push_back(p.clip);
    return out;
  }
  // Lists effects in the order they were started, as "object:clip". Soundtrack entries are left
  // out so that music starting during a step does not disturb the expected lists.
  std::vector<std::string> Effects() const {
    std::vector<std::string> out;
    for (const auto& p : mixer.played())
      if (p.sourceObject != "Soundtrack") out.push_back(p.sourceObject + ":" + p.clip);
    return out;
  }

  audio::NullMixer mixer;
  std::filesystem::path dir_;
};

// Every effect operation, for tables that must hold for all of them.
const std::pair<const char*, std::function<void(AudioManager&)>> kEffects[] = {
    {"playButtonSound", [](AudioManager& m) { m.playButtonSound(); }},
    {"playScrollSound", [](AudioManager& m) { m.playScrollSound(); }},
    {"PlaySwing", [](AudioManager& m) { m.PlaySwing(); }},
    {"playSwingSound", [](AudioManager& m) { m.playSwingSound(3); }},
    {"playHitSound", [](AudioManager& m) { m.playHitSound(); }},
    {"playGotHitSound", [](AudioManager& m) { m.playGotHitSound(); }},
    {"PlayThugScream", [](AudioManager& m) { m.PlayThugScream(m.effect1Source); }},
    {"PlayBlinkerScream", [](AudioManager& m) { m.PlayBlinkerScream(m.effect1Source); }},
    {"PlayBruteScream", [](AudioManager& m) { m.PlayBruteScream(m.effect1Source); }},
    {"playStarting", [](AudioManager& m) { m.playStarting(); }},
    {"playEnding", [](AudioManager& m) { m.playEnding(); }},
    {"playBlock", [](AudioManager& m) { m.playBlock(); }},
    {"playLightning", [](AudioManager& m) { m.playLightning(); }},
    {"playGruntSound", [](AudioManager& m) { m.playGruntSound(); }},
    {"startSlow", [](AudioManager& m) { m.startSlow(); }},
    {"endSlow", [](AudioManager& m) { m.endSlow(); }},
};

}  // namespace

TEST_F(AudioManagerTest, FreshInstallHasSoundAndMusicOnAndPlaysAMenuTrack) {
  AudioManager& m = Build();
  EXPECT_EQ(AudioManager::instance.get(), &m);
  EXPECT_TRUE(m.soundOn);
  EXPECT_TRUE(m.musicOn);
  EXPECT_FLOAT_EQ(m.soundtrackSource->volume(), 0.2f);
  EXPECT_TRUE(m.gameObject().survivesSceneLoad());
  EXPECT_EQ(m.audioSource.get(), m.gameObject().GetComponent<AudioSource>());
  // Music starts with a frame step, not on activation.
  Engine::Step(0.1f);
  const auto tracks = On(m.soundtrackSource);
  ASSERT_EQ(tracks.size(), 1u);
  // With no wave speed provider set, the pick comes from the first three tracks.
  EXPECT_TRUE(tracks[0] == "track0" || tracks[0] == "track1" || tracks[0] == "track2") << tracks[0];
  // A looping track would not end, and the manager picks the next track only when one has ended.
  EXPECT_FALSE(m.soundtrackSource->loop());
}

TEST_F(AudioManagerTest, SwitchesAreStoredAndReadByTheNextRun) {
  AudioManager& m = Build();
  // The toggles return the new state, so false means the switch is now off.
  EXPECT_FALSE(m.toggleSound());
  EXPECT_FALSE(m.toggleMusic());
  EXPECT_FLOAT_EQ(m.soundtrackSource->volume(), 0);
  // The default of -1 tells a stored 0 from a value that was not written at all.
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("soundOn", -1), 0);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("musicOn", -1), 0);

  // The first manager must be gone before the next is built, or the new one would remove itself as
  // a second copy.
  Engine::Reset();
  ASSERT_TRUE(prefs::Storage::Open(dir_));  // a new run reads the file again
  AudioManager& next = Build();
  EXPECT_FALSE(next.soundOn);
  EXPECT_FALSE(next.musicOn);
  EXPECT_FLOAT_EQ(next.soundtrackSource->volume(), 0);
  EXPECT_TRUE(next.toggleSound());
  EXPECT_TRUE(next.toggleMusic());
  EXPECT_FLOAT_EQ(next.soundtrackSource->volume(), 0.2f);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("soundOn", -1), 1);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("musicOn", -1), 1);
}

TEST_F(AudioManagerTest, MusicOffSilencesTheTrackButStartsNoNewOne) {
  AudioManager& m = Build();
  Engine::Step(0.1f);
  ASSERT_TRUE(m.soundtrackSource->isPlaying());
  m.toggleMusic();
  Engine::Step(0.1f);
  EXPECT_TRUE(m.soundtrackSource->isPlaying()) << "the current track runs on, silent";
  // Ten steps are a full second, well past the end of the half-second track; with music off, no
  // successor is started.
  for (int i = 0; i < 10; ++i) Engine::Step(0.1f);
  EXPECT_FALSE(m.soundtrackSource->isPlaying());
  EXPECT_EQ(On(m.soundtrackSource).size(), 1u);
  m.toggleMusic();
  Engine::Step(0.1f);
  // The second start shows that switching music on again lets the next step pick a track.
  EXPECT_EQ(On(m.soundtrackSource).size(), 2u);
}

TEST_F(AudioManagerTest, MusicFollowsThePaceOfTheFight) {
  AudioManager& m = Build();
  struct Case {
    std::optional<float> speed;
    std::set<std::string> tracks;
  } cases[] = {
      {std::nullopt, {"track0", "track1", "track2"}},
      {0.0f, {"track2", "track3", "track4"}},
      {1.5f, {"track3", "track4", "track5"}},
      {3.099999f, {"track5", "track6", "track7"}},
      {4.0f, {"track6", "track7", "track8"}},
  };
  for (const Case& c : cases) {
    AudioManager::waveSpeedProvider = [&c] { return c.speed; };
    std::set<std::string> seen;
    // Sixty picks out of three make it practically certain that each track of the window appears,
    // so the sets can be compared for equality.
    for (int i = 0; i < 60; ++i) {
      m.soundtrackSource->Stop();  // as if the track had ended
      // Clearing the record means that exactly one start must come from the step below.
      mixer.Clear();
      Engine::Step(0.01f);
      ASSERT_EQ(On(m.soundtrackSource).size(), 1u);
      seen.insert(On(m.soundtrackSource)[0]);
    }
    EXPECT_EQ(seen, c.tracks) << (c.speed ? *c.speed : -1);
  }
}

TEST_F(AudioManagerTest, ThePaceChangesTheMusicOnlyWhenATrackEnds) {
  AudioManager& m = Build();
  Engine::Step(0.1f);
  const std::string menuTrack = m.soundtrackSource->clip()->name();
  AudioManager::waveSpeedProvider = [] { return std::optional<float>(4.0f); };
  Engine::Step(0.1f);
  // The track is only 0.1 s further on, so the new pace has no effect yet.
  EXPECT_EQ(m.soundtrackSource->clip()->name(), menuTrack);
  // Another 0.7 s carries playback past the half-second end, where the next pick uses the new
  // speed.
  for (int i = 0; i < 7; ++i) Engine::Step(0.1f);
  const std::string next = m.soundtrackSource->clip()->name();
  EXPECT_TRUE(next == "track6" || next == "track7" || next == "track8") << next;
}

TEST_F(AudioManagerTest, TooFewTracksForThePaceMeansNoMusicAndOneLine) {
  AudioManager& m = Build();
  // Five tracks end at index 4, while a speed of 4 asks for 6 to 8.
  m.soundtrackList = Named("track", 5);
  AudioManager::waveSpeedProvider = [] { return std::optional<float>(4.0f); };
  for (int i = 0; i < 30; ++i) Engine::Step(0.1f);
  EXPECT_TRUE(On(m.soundtrackSource).empty());
  // The shortage lasts for 30 steps but is logged once, not on every frame.
  EXPECT_EQ(Debug::Lines().size(), 1u);
  // An empty list must also stay silent at the menu pace, where the picks would be 0 to 2.
  m.soundtrackList.clear();
  AudioManager::waveSpeedProvider = nullptr;
  for (int i = 0; i < 30; ++i) Engine::Step(0.1f);
  EXPECT_TRUE(On(m.soundtrackSource).empty());
}

TEST_F(AudioManagerTest, EachEffectPlaysOnItsSource) {
  AudioManager& m = Build();
  auto enemy = AddSource(m.gameObject(), "Enemy");
  m.playButtonSound();
  m.playScrollSound();
  m.playStarting();
  m.playEnding();
  m.playBlock();
  m.playLightning();
  m.PlayBruteScream(enemy);
  m.PlayBlinkerScream(enemy);
  m.PlayThugScream(enemy);
  // Which variant of a scream plays is random, so the list takes those names from the enemy source
  // itself and checks only order and source; the prefixes are checked separately below.
  EXPECT_EQ(Effects(), (std::vector<std::string>{"AudioManager:button", "AudioManager:scroll", "Effect1:starting",
                                                  "Effect1:ending", "Effect1:shield", "Effect1:lightning",
                                                  "Enemy:" + On(enemy)[0], "Enemy:" + On(enemy)[1],
                                                  "Enemy:" + On(enemy)[2]}));
  EXPECT_EQ(On(enemy)[0].substr(0, 5), "brute");
  EXPECT_EQ(On(enemy)[1].substr(0, 7), "blinker");
  EXPECT_EQ(On(enemy)[2].substr(0, 4), "thug");

  mixer.Clear();
  // Being hit starts two sounds: a hit on the hit source, unarmed here as no weapon provider is
  // set, and a thug scream on the swing source.
  m.playGotHitSound();
  ASSERT_EQ(On(m.hitSource).size(), 1u);
  EXPECT_EQ(On(m.hitSource)[0].substr(0, 7), "unarmed");
  ASSERT_EQ(On(m.swingSource).size(), 1u);
  EXPECT_EQ(On(m.swingSource)[0].substr(0, 4), "thug");
  m.playGruntSound();
  EXPECT_EQ(On(m.swingSource)[1], On(m.swingSource)[0]) << "the grunt replays what the swing source holds";

  std::set<std::string> swings;
  // Both swing calls choose at random, so 80 picks are made to see all three clips.
  for (int i = 0; i < 40; ++i) {
    m.PlaySwing();
    m.playSwingSound(i);
  }
  for (const auto& p : mixer.PlayedOn(*m.swingSource)) swings.insert(p.clip);
  // The record still holds the scream and the grunt from above, so the test asks for the swing
  // clips by name and does not compare the whole set.
  EXPECT_TRUE(swings.count("swing0") && swings.count("swing1") && swings.count("swing2"));
}

TEST_F(AudioManagerTest, HitSoundsFollowTheEquippedWeapon) {
  AudioManager& m = Build();
  // The number selects the kind, except that 0 covers two: there the name separates "fist1"
  // (unarmed) from "fist2" (claw). Numbers outside 0 to 4, and no weapon at all, fall back to
  // unarmed.
  const std::tuple<std::optional<AudioManager::EquippedWeapon>, const char*> cases[] = {
      {AudioManager::EquippedWeapon{"fist1", 0}, "unarmed"},
      {AudioManager::EquippedWeapon{"fist2", 0}, "claw"},
      {AudioManager::EquippedWeapon{"dagger3", 1}, "dagger"},
      {AudioManager::EquippedWeapon{"sword1", 2}, "sword"},
      {AudioManager::EquippedWeapon{"axe1", 3}, "axe"},
      {AudioManager::EquippedWeapon{"spear1", 4}, "polearm"},
      {AudioManager::EquippedWeapon{"fist1", 7}, "unarmed"},
      {AudioManager::EquippedWeapon{"odd", -1}, "unarmed"},
      {std::nullopt, "unarmed"},
  };
  for (const auto& [weapon, kind] : cases) {
    AudioManager::equippedWeaponProvider = [&weapon] { return weapon; };
    mixer.Clear();
    m.playHitSound();
    ASSERT_EQ(On(m.hitSource).size(), 1u) << kind;
    // Only the prefix is compared, since either of the two clips of a kind may be picked.
    EXPECT_EQ(On(m.hitSource)[0].substr(0, std::string(kind).size()), kind);
  }
}

TEST_F(AudioManagerTest, SoundOffPlaysNoEffectAndFreezesPitchButNotMusic) {
  AudioManager& m = Build();
  m.toggleSound();
  // The record is not cleared between operations, so the first name reported is the one that made
  // a sound.
  for (const auto& [name, op] : kEffects) {
    op(m);
    EXPECT_TRUE(Effects().empty()) << name;
  }
  Time::SetTimeScale(0.7f);
  Engine::Step(0.1f);
  // The time scale is 0.7, yet the pitch stays at 1 because it is not updated while sound is off.
  EXPECT_FLOAT_EQ(m.hitSource->pitch(), 1);
  EXPECT_FLOAT_EQ(m.swingSource->pitch(), 1);
  EXPECT_EQ(On(m.soundtrackSource).size(), 1u);
}

TEST_F(AudioManagerTest, HitsAndSwingsBendWithTheTimeScale) {
  AudioManager& m = Build();
  Time::SetTimeScale(0.7f);
  Engine::Step(0.1f);
  EXPECT_FLOAT_EQ(m.hitSource->pitch(), 0.7f);
  EXPECT_FLOAT_EQ(m.swingSource->pitch(), 0.7f);
  // Only the hit and swing sources follow the time scale; other effects and the music keep their
  // normal pitch.
  EXPECT_FLOAT_EQ(m.effect1Source->pitch(), 1);
  EXPECT_FLOAT_EQ(m.soundtrackSource->pitch(), 1);
  m.PlaySwing();
  EXPECT_FLOAT_EQ(mixer.PlayedOn(*m.swingSource).back().pitch, 0.7f);
}

TEST_F(AudioManagerTest, EmptyClipArraysPlayNothing) {
  // Without clips the single fields are unset and the arrays empty, so each operation has to cope
  // with having nothing to choose from. The steps afterwards check the same for the music.
  AudioManager& m = Build(false);
  for (const auto& [name, op] : kEffects) op(m);
  for (int i = 0; i < 5; ++i) Engine::Step(0.1f);
  EXPECT_TRUE(mixer.played().empty());
}

TEST_F(AudioManagerTest, SlowTimeLoopsBetweenItsStartAndEnd) {
  AudioManager& m = Build();
  m.startSlow();
  EXPECT_TRUE(m.effect2Source->isPlaying());
  EXPECT_TRUE(m.effect2Source->loop());
  // Two sources are used so that the opening sound and the loop can play together: the loop on
  // Effect2, the opening once on Effect1.
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Effect2:slowLoop", "Effect1:slow"}));
  // Two seconds are four times the clip's length, so a source still playing must be looping.
  for (int i = 0; i < 20; ++i) Engine::Step(0.1f);
  EXPECT_TRUE(m.effect2Source->isPlaying());
  mixer.Clear();
  m.endSlow();
  EXPECT_FALSE(m.effect2Source->isPlaying());
  // The loop flag is reset along with the stop, so a later clip on this source would not repeat.
  EXPECT_FALSE(m.effect2Source->loop());
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Effect1:slowEnd"}));
}

TEST_F(AudioManagerTest, SlowTimeWithSoundOffStaysSilentEvenIfSoundReturnsMidway) {
  AudioManager& m = Build();
  m.toggleSound();
  m.startSlow();
  // Turning sound on in the middle must not start the loop late, since startSlow has already been
  // and gone.
  m.toggleSound();
  Engine::Step(0.1f);
  EXPECT_FALSE(m.effect2Source->isPlaying());
  // Sound goes off again before the end, so the closing sound is not expected either and the
  // record stays empty throughout.
  m.toggleSound();
  m.endSlow();
  EXPECT_TRUE(Effects().empty());
}

TEST_F(AudioManagerTest, SoundSwitchedOffDuringSlowTimeStillEndsTheLoop) {
  AudioManager& m = Build();
  m.startSlow();
  ASSERT_TRUE(m.effect2Source->isPlaying());
  m.toggleSound();
  mixer.Clear();
  // Stopping the loop must not depend on the sound switch; otherwise it would run on with nothing
  // left to end it. Only the closing sound is skipped.
  m.endSlow();
  EXPECT_FALSE(m.effect2Source->isPlaying());
  EXPECT_FALSE(m.effect2Source->loop());
  EXPECT_TRUE(Effects().empty()) << "no end sound while sound is off";
  for (int i = 0; i < 20; ++i) Engine::Step(0.1f);
  EXPECT_FALSE(m.effect2Source->isPlaying());
}

TEST_F(AudioManagerTest, AnUnsetClipLeavesTheSourcePlaying) {
  AudioManager& m = Build();
  m.playLightning();
  // Block and lightning share the Effect1 source. An unset clip has to be noticed before the
  // source is touched, or the lightning would be cut off.
  m.shieldClip = nullptr;
  m.playBlock();
  EXPECT_TRUE(m.effect1Source->isPlaying());
  EXPECT_EQ(m.effect1Source->clip()->name(), "lightning");
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Effect1:lightning"}));
}

TEST_F(AudioManagerTest, ALaterCopyRemovesItselfAndTheFirstSurvivesSceneLoads) {
  AudioManager& m = Build();
  auto& second = GameObject::Create("Copy");
  // This object is active, so the second manager wakes at once and finds the instance already
  // taken.
  second.AddComponent<AudioManager>();
  // Destruction takes effect at the end of a frame, so one step is needed before the copy can be
  // found missing.
  Engine::Step(0.1f);
  EXPECT_FALSE(GameObject::Find("Copy"));
  EXPECT_EQ(AudioManager::instance.get(), &m);
}
