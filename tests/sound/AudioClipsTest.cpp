// The shipped sounds reach every clip of the audio manager: none missing, none silent or clipped,
// effects short and crisp and held as samples, enough music for every pace and all of it streamed;
// without the files the game still gets a (silent) clip everywhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/AudioClips.h"
#include "game/core/AudioManager.h"
#include "platform/audio/OggDecoder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "tests/support/TempDir.h"

using audio::ClipRef;

namespace {

// Pairs a manager field with the name its clip must carry. The pointer to member lets one loop run
// over unrelated fields of any manager.
struct Single {
  const char* name;
  ClipRef AudioManager::*field;
};
// The same for a field that holds several clips. Their names are this name plus an index, so
// "swing" with a count of 4 stands for swing0 to swing3. The bounds apply to each clip's length in
// seconds.
struct List {
  const char* name;
  AudioManager::Clips AudioManager::*field;
  size_t count;
  float minSeconds, maxSeconds;
};

const Single kSingles[] = {{"button", &AudioManager::buttonClip},       {"scroll", &AudioManager::scrollClip},
                           {"starting", &AudioManager::startingClip},   {"ending", &AudioManager::endingClip},
                           {"shield", &AudioManager::shieldClip},       {"lightning", &AudioManager::lightningClip},
                           {"slow", &AudioManager::slowClip},           {"slowEnd", &AudioManager::slowEnd},
                           {"slowContinued", &AudioManager::slowContinuedClip}};
// The highest pace picks from tracks 6 to 8.
const List kLists[] = {{"swing", &AudioManager::swingClips, 4, 0.15f, 0.3f},
                       {"hitUnarmed", &AudioManager::unarmedHitClips, 3, 0.1f, 0.3f},
                       {"hitClaw", &AudioManager::clawHitClips, 3, 0.1f, 0.3f},
                       {"hitDagger", &AudioManager::daggerHitClips, 3, 0.1f, 0.3f},
                       {"hitSword", &AudioManager::swordHitClips, 3, 0.1f, 0.3f},
                       {"hitAxe", &AudioManager::axeHitClips, 3, 0.1f, 0.3f},
                       {"hitPolearm", &AudioManager::polearmHitClips, 3, 0.1f, 0.3f},
                       {"screamThug", &AudioManager::thugScreamClips, 3, 0.2f, 0.8f},
                       {"screamBlinker", &AudioManager::blinkerScreamClips, 3, 0.2f, 0.8f},
                       {"screamBrute", &AudioManager::bruteScreamClips, 3, 0.2f, 0.8f},
                       {"track", &AudioManager::soundtrackList, 9, 12.0f, 20.0f}};

// The clip's samples, decoded whole when it is streamed.
std::vector<float> Samples(const audio::AudioClip& clip) {
  // A clip that is not streamed already holds its samples. A streamed one holds encoded data,
  // which is decoded here.
  if (!clip.isStreamed()) return clip.samples();
  audio::OggDecoder decoder;
  // An empty result makes the caller's size and peak checks fail, so a decoding error does not
  // pass unnoticed.
  if (!decoder.Open(clip.encoded())) return {};
  std::vector<float> out(clip.frames() * static_cast<size_t>(clip.channels()));
  // Read returns the number of frames it delivered, and a frame has one float per channel.
  // Shrinking to that amount lets a file that ends early show up as a wrong size instead of
  // trailing zeros.
  out.resize(decoder.Read(out.data(), clip.frames()) * static_cast<size_t>(clip.channels()));
  return out;
}

float Peak(const std::vector<float>& samples) {
  float p = 0;
  // Absolute values, so a deep negative swing counts as much as a positive one. No samples give 0.
  for (float v : samples) p = std::max(p, std::fabs(v));
  return p;
}

class AudioClipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Debug::SetEcho(false);
    // The tests search and count log lines, so they must start from an empty log.
    engine::Debug::ClearLog();
  }
  void TearDown() override {
    engine::Engine::Reset();
    // The root is shared by the whole process, and one test points it at an empty folder. The
    // tests that follow need the shipped files again.
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  }
  // A manager that never wakes: the loader only fills fields.
  AudioManager& Manager() {
    auto& o = engine::GameObject::Create("AudioManager");
    // Must come before AddComponent, so that the manager is never added to an active object.
    o.SetActive(false);
    return o.AddComponent<AudioManager>();
  }
};

}  // namespace

TEST_F(AudioClipsTest, EveryClipComesFromTheShippedFilesAudibleAndUnclipped) {
  engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
  AudioManager& m = Manager();
  AudioClips::LoadInto(m);
  // Returns nothing, as ASSERT_TRUE needs. A failed assert leaves just this lambda, so a missing
  // single clip does not keep the later ones from being checked.
  auto check = [](const ClipRef& clip, const std::string& name) {
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), name);
    // The name decides what is expected: tracks are streamed and hold no samples, while all other
    // clips hold theirs and are not streamed.
    const bool music = name.starts_with("track");
    EXPECT_EQ(clip->isStreamed(), music) << name;
    EXPECT_EQ(clip->hasSamples(), !music) << name;
    const std::vector<float> samples = Samples(*clip);
    EXPECT_EQ(samples.size(), clip->frames() * static_cast<size_t>(clip->channels())) << name;
    const float peak = Peak(samples);
    // The lower bound catches silent or very faint clips. The upper one keeps even the loudest
    // sample short of full scale, where clipping would flatten it.
    EXPECT_GT(peak, 0.3f) << name;
    EXPECT_LT(peak, 0.99f) << name;
  };
  for (const Single& s : kSingles) check(m.*s.field, s.name);
  for (const List& l : kLists) {
    const AudioManager::Clips& clips = m.*l.field;
    // An assert, because the loop below takes its indices from the actual size: a short list would
    // otherwise pass with fewer clips checked.
    ASSERT_EQ(clips.size(), l.count) << l.name;
    for (size_t i = 0; i < clips.size(); ++i) {
      const std::string name = l.name + std::to_string(i);
      check(clips[i], name);
      EXPECT_GE(clips[i]->length(), l.minSeconds) << name;
      EXPECT_LE(clips[i]->length(), l.maxSeconds) << name;
    }
  }
  // The loader puts a silent clip in place of a missing file and logs it, so the log must be clean
  // of such lines too.
  EXPECT_FALSE(engine::Debug::Contains("not found"));
  // One-shots start and end at rest; the slow-time loop joins itself without a step.
  for (const ClipRef& clip : {m.buttonClip, m.shieldClip, m.swingClips[0], m.soundtrackList[8]}) {
    const std::vector<float> samples = Samples(*clip);
    ASSERT_FALSE(samples.empty()) << clip->name();
    // Lossy coding smears a track's first downbeat a little into its first sample.
    EXPECT_LT(std::fabs(samples.front()), clip->isStreamed() ? 0.02f : 0.01f) << clip->name();
    EXPECT_LT(std::fabs(samples.back()), 0.01f) << clip->name();
  }
  const auto& loop = m.slowContinuedClip->samples();
  // When the loop wraps, the last sample is followed by the first, and a large gap between them
  // would be heard as a click.
  EXPECT_LT(std::fabs(loop.front() - loop.back()), 0.05f);
}

TEST_F(AudioClipsTest, MissingFilesGiveSilentClipsWithALineEach) {
  // Stays in scope for the whole test, so the root points at an existing folder that has no sounds
  // in it.
  const test_support::TempDir empty("dravo-no-sounds");
  engine::Resources::SetRoot(empty.string());
  AudioManager& m = Manager();
  AudioClips::LoadInto(m);
  size_t clips = 0;
  for (const Single& s : kSingles) {
    ASSERT_TRUE(m.*s.field) << s.name;
    // The clip object exists, so code that plays it needs no null check, but it holds no samples.
    EXPECT_FALSE((m.*s.field)->hasSamples());
    ++clips;
  }
  for (const List& l : kLists) {
    ASSERT_EQ((m.*l.field).size(), l.count) << l.name;
    for (const ClipRef& c : m.*l.field) ASSERT_TRUE(c) << l.name;
    clips += l.count;
  }
  // One line per clip: 9 singles and 40 in the lists, 49 in all. More would mean a file reported
  // twice, fewer a clip replaced without a word.
  EXPECT_EQ(engine::Debug::Lines().size(), clips);
  // The last of the nine tracks, which shows that the loader goes on to the end of a list after
  // earlier files were missing.
  EXPECT_TRUE(engine::Debug::Contains("Audio/track8"));
}
