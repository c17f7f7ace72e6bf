// Sources play in unscaled time at their pitch, end or wrap with their clip, and report every
// start to the current mixer.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

using namespace engine;
using audio::AudioClip;
using audio::AudioSource;

namespace {

// Installs a recording mixer as the current one, so tests can check which starts and stops the
// sources reported as well as the sources' own state.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    Debug::ClearLog();
    audio::Mixer::SetCurrent(&mixer);
  }
  void TearDown() override {
    // The mixer is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed. Clearing it ahead of Engine::Reset also means the teardown of sources
    // no longer reports to it.
    audio::Mixer::SetCurrent(nullptr);
    Time::SetTimeScale(1);
    Engine::Reset();
  }
  AudioSource& NewSource(const char* name = "Speaker") { return GameObject::Create(name).AddComponent<AudioSource>(); }
  // Frames until the source stops, up to `limit`.
  static int FramesUntilStopped(const AudioSource& s, float dt, int limit = 1000) {
    // Counts from 1, so a source that stops during the first step gives 1. The -1 for reaching the
    // limit can't be mistaken for a real count.
    for (int i = 1; i <= limit; ++i) {
      Engine::Step(dt);
      if (!s.isPlaying()) return i;
    }
    return -1;
  }

  audio::NullMixer mixer;
};

// A clip starting in the middle of a frame must not lose that frame's time.
class Starter : public Component {
 public:
  // Must be set before the first step, as Update calls through it in the frame whose count is 1.
  AudioSource* target = nullptr;
  void Update() override {
    if (Time::frameCount() == 1) target->Play();
  }
};

}  // namespace

TEST_F(AudioSourceTest, EndsAfterClipLengthInUnscaledTimeAtItsPitch) {
  // The expected count is clip length / (pitch * step): 0.5 / (0.5 * 0.125) = 8 frames at half
  // pitch and 2 at double. The time scale, even 0, leaves it at 4. Steps of 0.125 are exact in
  // binary, so rounding can't add a frame.
  struct Case {
    float pitch, timeScale;
    int frames;  // of 0.125 s for a 0.5 s clip
  } cases[] = {{1, 1, 4}, {1, 0, 4}, {1, 0.7f, 4}, {0.5f, 1, 8}, {2, 1, 2}};
  for (const Case& c : cases) {
    AudioSource& s = NewSource();
    s.SetClip(AudioClip::Silent("beep", 0.5f));
    s.SetPitch(c.pitch);
    Time::SetTimeScale(c.timeScale);
    s.Play();
    EXPECT_EQ(FramesUntilStopped(s, 0.125f), c.frames) << "pitch " << c.pitch << " time scale " << c.timeScale;
    // Running out of clip counts as a stop too. The mixer is cleared after each case so that the
    // next one can expect exactly 1 again.
    EXPECT_EQ(mixer.stopCount(), 1);
    mixer.Clear();
    Engine::Reset();
  }
}

TEST_F(AudioSourceTest, PitchZeroHoldsTheSound) {
  AudioSource& s = NewSource();
  s.SetClip(AudioClip::Silent("beep", 0.1f));
  s.SetPitch(0);
  s.Play();
  // Ten seconds of frames against a 0.1 s clip: at pitch 0 the position never advances, so the end
  // is never reached.
  for (int i = 0; i < 100; ++i) Engine::Step(0.1f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPlaysOnUntilStopped) {
  AudioSource& s = NewSource();
  s.SetClip(AudioClip::Silent("hum", 0.5f));
  s.SetLoop(true);
  s.Play();
  // 5 * 0.125 = 0.625 s, which wraps past the 0.5 s clip to 0.125.
  for (int i = 0; i < 5; ++i) Engine::Step(0.125f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.125f);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  // Stop also rewinds, so the time is 0 and not the 0.125 reached before.
  EXPECT_EQ(s.time(), 0);
  ASSERT_EQ(mixer.played().size(), 1u) << "wrapping is not a new start";
  EXPECT_TRUE(mixer.played()[0].loop);
}

TEST_F(AudioSourceTest, AStartMadeDuringAFrameCountsFromThere) {
  auto& go = GameObject::Create("Speaker");
  auto& starter = go.AddComponent<Starter>();
  auto& s = go.AddComponent<AudioSource>();  // updates after the starter in the same frame
  starter.target = &s;
  s.SetClip(AudioClip::Silent("beep", 1));
  // The source updates after Play was called within this same step, yet the step's 0.25 s must not
  // be counted; the next step is the first to move the time.
  Engine::Step(0.25f);
  EXPECT_EQ(s.time(), 0);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

TEST_F(AudioSourceTest, MixerHearsWhichClipOnWhichSourceAtWhatPitch) {
  AudioSource& a = NewSource("A");
  AudioSource& b = NewSource("B");
  a.SetClip(AudioClip::Silent("one", 1));
  a.SetPitch(0.7f);
  a.Play();
  b.SetClip(AudioClip::Silent("two", 1));
  b.SetVolume(3);  // clamped
  b.Play();
  // This is the only stop the mixer hears in this test. The SetClip calls made before anything was
  // playing add none, which is why stopCount is 1 below.
  a.SetClip(AudioClip::Silent("three", 1));  // a new clip stops the old one
  EXPECT_FALSE(a.isPlaying());
  a.Play();
  ASSERT_EQ(mixer.played().size(), 3u);
  EXPECT_EQ(mixer.played()[0].sourceObject, "A");
  EXPECT_EQ(mixer.played()[0].clip, "one");
  EXPECT_FLOAT_EQ(mixer.played()[0].pitch, 0.7f);
  EXPECT_EQ(mixer.played()[1].clip, "two");
  EXPECT_FLOAT_EQ(mixer.played()[1].volume, 1);
  // Filters the starts by source and keeps their order, so "one" comes first and "three" second,
  // without "two" from B.
  const auto onA = mixer.PlayedOn(a);
  ASSERT_EQ(onA.size(), 2u);
  EXPECT_EQ(onA[1].clip, "three");
  EXPECT_EQ(mixer.stopCount(), 1);
  // One voice per playing source: "three" on A and "two" on B.
  EXPECT_EQ(AudioSource::PlayingVoices().size(), 2u);
}

TEST_F(AudioSourceTest, InactiveOrClipLessSourcesDoNotPlay) {
  AudioSource& s = NewSource();
  s.Play();  // no clip: nothing, silently
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(Debug::Lines().empty());
  s.SetClip(AudioClip::Silent("beep", 1));
  s.Play();
  s.gameObject().SetActive(false);  // deactivating stops it
  EXPECT_FALSE(s.isPlaying());
  // Unlike playing without a clip, playing on an inactive object logs a line. Neither reaches the
  // mixer, so only the one valid start is counted at the end.
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Debug::Lines().size(), 1u);
  EXPECT_TRUE(Debug::Contains("inactive or disabled"));
  EXPECT_EQ(mixer.played().size(), 1u);
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheRegistry) {
  AudioSource& s = NewSource();
  // Exactly 1 relies on the reset in SetUp having emptied the registry of earlier tests' sources.
  ASSERT_EQ(AudioSource::All().size(), 1u);
  Destroy(&s.gameObject());
  // The registry is checked only after a full step, so the test asks nothing about the time
  // between Destroy and that step.
  Engine::Step(0.1f);
  EXPECT_TRUE(AudioSource::All().empty());
}
