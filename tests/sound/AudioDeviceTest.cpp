// The sound card's mixer: voices at their pitch and volume, resampled to the output rate, looping
// or ending with their clips, keeping their place across the frames' snapshots, fading when
// stopped, and a sum that bends instead of clipping. The mixing is driven directly; only the last
// tests open a device, on SDL's dummy driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/backend/sdl/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using audio::AudioClip;
using audio::ClipRef;
using audio::Voice;
using backend::sdl::AudioDevice;

namespace {

constexpr int kRate = 48000;

// A mono clip whose frame i holds i / 1000, so a read position shows in the output.
ClipRef Ramp(int frames, int rate = kRate) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / 1000.0f;
  return AudioClip::FromSamples("ramp", std::move(s), rate, 1);
}

ClipRef Constant(float value, int frames, int rate = kRate) {
  return AudioClip::FromSamples("constant", std::vector<float>(static_cast<size_t>(frames), value), rate, 1);
}

AudioDevice::Playing Play(uint64_t id, ClipRef clip, float volume = 1, float pitch = 1, bool loop = false,
                          double position = 0) {
  return {id, Voice{std::move(clip), position, volume, pitch, loop, nullptr}, false};
}

// Mixes `frames` stereo frames and returns the left channel.
std::vector<float> Left(AudioDevice& device, size_t frames) {
  std::vector<float> out(frames * 2);
  device.Mix(out.data(), frames);
  std::vector<float> left(frames);
  for (size_t f = 0; f < frames; ++f) {
    EXPECT_FLOAT_EQ(out[2 * f], out[2 * f + 1]) << "a mono clip feeds both channels, frame " << f;
    left[f] = out[2 * f];
  }
  return left;
}

}  // namespace

TEST(AudioDeviceMix, SumsVoicesAtTheirPitchAndVolumeResampledToTheOutputRate) {
  AudioDevice device(kRate, 2);
  // A ramp at double speed and half volume, a constant at a quarter volume, and a ramp recorded
  // at half the output rate, which the output steps through at half a clip frame per frame.
  device.Submit({Play(1, Ramp(2000), 0.5f, 2.0f), Play(2, Constant(0.4f, 2000), 0.25f),
                 Play(3, Ramp(2000, kRate / 2), 0.1f)});
  const std::vector<float> left = Left(device, 300);
  for (size_t f : {0u, 1u, 7u, 150u, 299u}) {
    const float expected = 0.5f * (2.0f * f / 1000.0f) + 0.25f * 0.4f + 0.1f * (0.5f * f / 1000.0f);
    EXPECT_NEAR(left[f], expected, 1e-5f) << "frame " << f;
  }
}

TEST(AudioDeviceMix, VoicesKeepTheirPlaceAcrossSnapshotsAndRestartOnlyUnderANewId) {
  AudioDevice device(kRate, 2);
  const ClipRef clip = Ramp(4000);
  device.Submit({Play(1, clip)});
  Left(device, 100);
  // The main thread's position lags behind the device's; the device keeps its own.
  device.Submit({Play(1, clip, 1, 1, false, 0.0)});
  EXPECT_NEAR(Left(device, 1)[0], 0.100f, 1e-5f);
  // The same source started again: a new id plays from the start the snapshot gives.
  device.Submit({Play(2, clip)});
  const std::vector<float> restarted = Left(device, 256);
  EXPECT_NEAR(restarted[255], 0.255f, 1e-5f);
  // An id the device has already finished is never started again.
  device.Submit({Play(1, clip, 1, 1, false, 0.01)});
  Left(device, 64);
  device.Submit({Play(1, clip, 1, 1, false, 0.01)});
  for (float v : Left(device, 64)) EXPECT_EQ(v, 0.0f);
}

TEST(AudioDeviceMix, LoopsWrapAndOneShotsEndWithTheirClip) {
  AudioDevice device(kRate, 2);
  device.Submit({Play(1, Ramp(10), 1, 1, true), Play(2, Constant(0.3f, 25))});
  const std::vector<float> left = Left(device, 40);
  for (size_t f = 0; f < 40; ++f) {
    const float expected = static_cast<float>(f % 10) / 1000.0f + (f < 25 ? 0.3f : 0.0f);
    EXPECT_NEAR(left[f], expected, 1e-6f) << "frame " << f;
  }
  // The finished one-shot stays gone while the loop goes on, snapshot after snapshot.
  for (int i = 0; i < 3; ++i) {
    device.Submit({Play(1, Ramp(10), 1, 1, true), Play(2, Constant(0.3f, 25))});
    for (float v : Left(device, 20)) EXPECT_LT(v, 0.01f);
  }
}

TEST(AudioDeviceMix, StoppedVoicesFadeOverOneBufferAndEndedOnesPlayOut) {
  AudioDevice device(kRate, 2);
  device.Submit({Play(1, Constant(0.5f, 48000), 1, 1, true), Play(2, Constant(0.2f, 600))});
  Left(device, 128);
  // Source 1 is stopped; source 2 reached its clip's end on the main thread first.
  AudioDevice::Playing ended = Play(2, Constant(0.2f, 600));
  ended.ending = true;
  device.Submit({ended});
  const std::vector<float> left = Left(device, 256);
  EXPECT_NEAR(left[0], 0.5f + 0.2f, 0.01f) << "no jump at the start of the fade";
  for (size_t f = 1; f < left.size(); ++f) EXPECT_LE(left[f], left[f - 1] + 1e-6f) << "frame " << f;
  EXPECT_NEAR(left[255], 0.2f, 1e-4f) << "the ended voice plays on while the stopped one is gone";
  const std::vector<float> rest = Left(device, 256);
  EXPECT_NEAR(rest[0], 0.2f, 1e-6f);
  EXPECT_EQ(rest[600 - 128 - 256], 0.0f) << "and stops at its clip's end";
}

TEST(AudioDeviceMix, VolumeChangesRampInsteadOfStepping) {
  AudioDevice device(kRate, 2);
  const ClipRef clip = Constant(0.6f, 48000);
  device.Submit({Play(1, clip, 1)});
  Left(device, 64);
  device.Submit({Play(1, clip, 0)});  // music switched off: silent but still playing
  const std::vector<float> fading = Left(device, 128);
  EXPECT_GT(fading[0], 0.55f);
  EXPECT_NEAR(fading[127], 0.0f, 1e-6f);
  device.Submit({Play(1, clip, 1)});
  EXPECT_GT(Left(device, 128)[127], 0.59f) << "a voice at volume 0 keeps its slot";
}

TEST(AudioDeviceMix, LoudSumsBendBelowFullScale) {
  // The curve: unchanged up to the knee, then rising ever more slowly, never past 1.
  struct Case {
    float in, low, high;
  } cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {AudioDevice::kKnee, AudioDevice::kKnee, AudioDevice::kKnee},
               {0.9f, 0.85f, 0.9f}, {1.5f, 0.97f, 1.0f}, {40.0f, 0.99f, 1.0f}, {-1.5f, -1.0f, -0.97f}};
  for (const Case& c : cases) {
    EXPECT_GE(AudioDevice::SoftClip(c.in), c.low) << c.in;
    EXPECT_LE(AudioDevice::SoftClip(c.in), c.high) << c.in;
  }
  EXPECT_EQ(AudioDevice::SoftClip(std::nanf("")), 0.0f);
  float previous = 0;
  for (float x = 0; x < 4; x += 0.01f) {
    const float y = AudioDevice::SoftClip(x);
    EXPECT_GE(y, previous) << x;
    EXPECT_LT(y - previous, 0.0101f) << "no step at " << x;
    previous = y;
  }
  // Four loud voices together stay below full scale.
  AudioDevice device(kRate, 2);
  std::vector<AudioDevice::Playing> loud;
  for (uint64_t id = 1; id <= 4; ++id) loud.push_back(Play(id, Constant(0.9f, 4800)));
  device.Submit(loud);
  for (float v : Left(device, 480)) {
    EXPECT_GT(v, 0.95f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST(AudioDeviceMix, LongBuffersMixInPieces) {
  AudioDevice device(kRate, 2);
  device.Submit({Play(1, Ramp(10000), 0.1f)});
  const std::vector<float> left = Left(device, 5000);
  for (size_t f : {500u, 1023u, 1024u, 1025u, 4096u, 4999u}) EXPECT_NEAR(left[f], f / 10000.0f, 1e-5f) << f;
}

class AudioDeviceSources : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Debug::SetEcho(false);
    engine::Debug::ClearLog();
  }
  void TearDown() override {
    audio::Mixer::SetCurrent(nullptr);
    engine::Engine::Reset();
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(AudioDeviceSources, PlaysWhatTheSourcesPlayFrameByFrame) {
  AudioDevice device(kRate, 2);
  audio::Mixer::SetCurrent(&device);
  auto& music = engine::GameObject::Create("Music").AddComponent<audio::AudioSource>();
  auto& hit = engine::GameObject::Create("Hit").AddComponent<audio::AudioSource>();
  music.SetClip(Constant(0.5f, kRate, kRate));
  music.SetVolume(0.2f);
  music.SetLoop(true);
  music.Play();
  hit.SetClip(Constant(0.4f, kRate / 100));  // 10 ms
  hit.Play();
  device.Submit();
  std::vector<float> left = Left(device, 240);
  EXPECT_NEAR(left[0], 0.1f + 0.4f, 1e-5f);
  // The hit runs out on the main thread first: the device still plays the rest it has.
  engine::Engine::Step(0.02f);
  engine::Engine::Step(0.02f);
  ASSERT_FALSE(hit.isPlaying());
  device.Submit();
  left = Left(device, 720);
  EXPECT_NEAR(left[0], 0.5f, 1e-5f);
  EXPECT_NEAR(left[719], 0.1f, 1e-5f);
  // Stopping the music fades it over the next buffer.
  music.Stop();
  device.Submit();
  left = Left(device, 256);
  EXPECT_NEAR(left[255], 0.0f, 1e-6f);
}

TEST_F(AudioDeviceSources, OpensTheDummyOutputAndFailsWithOneLineWithoutOne) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    AudioDevice device;
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(&audio::Mixer::Current(), &device);
    EXPECT_GT(device.rate(), 0);
    EXPECT_EQ(device.channels(), 2);
    device.Close();
    EXPECT_NE(&audio::Mixer::Current(), &device);
    EXPECT_FALSE(device.isOpen());
    ASSERT_TRUE(device.Open());  // opens again after a close; the destructor closes
  }
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Debug::ClearLog();
  AudioDevice device;
  EXPECT_FALSE(device.Open());
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(engine::Debug::Lines().size(), 1u);
  EXPECT_TRUE(engine::Debug::Contains("runs silent"));
  std::vector<float> out(64 * 2, 1.0f);
  device.Mix(out.data(), 64);
  for (float v : out) EXPECT_EQ(v, 0.0f) << "a closed device mixes silence";
}

// Opened on a thread of its own, the device is taken into use by a later Submit, while a source
// that began playing before keeps playing; a failing opening still says why, once.
TEST_F(AudioDeviceSources, AnOpeningInTheBackgroundIsTakenUpByALaterSubmit) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto& music = engine::GameObject::Create("Music").AddComponent<audio::AudioSource>();
  music.SetClip(Constant(0.5f, kRate, kRate));
  music.SetLoop(true);
  music.Play();  // before any device: the silent default hears it
  {
    AudioDevice device;
    device.OpenInBackground();
    for (int i = 0; i < 2000 && !device.isOpen(); ++i) {
      device.Submit();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(device.isOpen()) << "the opening never finished";
    EXPECT_EQ(&audio::Mixer::Current(), &device);
    EXPECT_TRUE(music.isPlaying());
  }
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Debug::ClearLog();
  AudioDevice device;
  device.OpenInBackground();
  device.Close();  // waits for the opening, which fails
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(engine::Debug::Lines().size(), 1u);
  EXPECT_TRUE(engine::Debug::Contains("runs silent"));
}
