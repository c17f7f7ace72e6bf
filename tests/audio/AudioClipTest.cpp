// Clips decode the WAV flavours the content tools write, name themselves after their path, turn a
// missing or broken file into silence with one line, and render through a voice at any pitch.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Voice.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

using audio::AudioClip;

namespace {

// Writes the lowest byte first and drops whatever lies above `width` bytes: 0x1234 at width 2
// becomes 34 12.
void PutLE(std::string& out, uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A WAV file with the given format and raw sample bytes; an odd junk chunk sits before the data.
std::string Wav(int tag, int channels, int rate, int bits, const std::string& data) {
  // The fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the plain format chunk, and float files
  // get the same layout without an extension.
  std::string fmt;
  PutLE(fmt, static_cast<uint32_t>(tag), 2);
  PutLE(fmt, static_cast<uint32_t>(channels), 2);
  PutLE(fmt, static_cast<uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame: 8000 Hz mono at 16 bits gives 16000 and 2.
  PutLE(fmt, static_cast<uint32_t>(rate * channels * bits / 8), 4);
  PutLE(fmt, static_cast<uint32_t>(channels * bits / 8), 2);
  PutLE(fmt, static_cast<uint32_t>(bits), 2);
  std::string body = "WAVEfmt ";
  PutLE(body, static_cast<uint32_t>(fmt.size()), 4);
  body += fmt;
  body += "junk";
  // The size says 3 although 4 bytes follow, because RIFF leaves the padding byte out of a chunk's
  // size. A reader that skips only 3 bytes would look for the data chunk one byte too early.
  PutLE(body, 3, 4);
  body += std::string("abc") + '\0';  // padded to an even size
  body += "data";
  PutLE(body, static_cast<uint32_t>(data.size()), 4);
  body += data;
  std::string file = "RIFF";
  // The RIFF size counts everything after itself, including the "WAVE" mark that opens the body.
  PutLE(file, static_cast<uint32_t>(body.size()), 4);
  return file + body;
}

// Going through uint16_t keeps the two's complement bits, so -32768 is stored as 00 80.
std::string Pcm16(const std::vector<int16_t>& values) {
  std::string out;
  for (int16_t v : values) PutLE(out, static_cast<uint16_t>(v), 2);
  return out;
}

// Gives each test an empty resource root of its own and puts the previous root back afterwards,
// since the root is global and other tests in the program share it.
class ClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Debug::ClearLog();
    oldRoot_ = engine::Resources::root();
    // mkdtemp replaces the X's in place, so it needs a writable string, and dir_ can be taken from
    // it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "dravo-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "Sounds");
    engine::Resources::SetRoot(dir_.string());
  }
  void TearDown() override {
    engine::Resources::SetRoot(oldRoot_);
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // test loads them. It creates no folders: `relative` must lie in one that exists, such as
  // Sounds.
  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
  std::string oldRoot_;
};

}  // namespace

TEST(AudioClip, DecodesPcmAndFloatFormats) {
  std::string error;
  // 16-bit samples are scaled by 1/32768: 16384 becomes 0.5 and -32768 exactly -1.
  auto mono16 = AudioClip::FromWav("a", Wav(1, 1, 8000, 16, Pcm16({0, 16384, -32768, 32767})), &error);
  ASSERT_TRUE(mono16) << error;
  EXPECT_EQ(mono16->frames(), 4u);
  EXPECT_FLOAT_EQ(mono16->length(), 4.0f / 8000);
  EXPECT_FLOAT_EQ(mono16->samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(mono16->samples()[2], -1.0f);

  // 8-bit WAV samples are unsigned around 128, so 0x80 is 0, 0x00 is -1 and 0xC0 is (192 - 128) /
  // 128 = 0.5. Four bytes on two channels make two frames. The explicit length keeps the zero byte
  // from ending the string.
  auto pcm8 = AudioClip::FromWav("b", Wav(1, 2, 100, 8, std::string("\x80\x00\xC0\xFF", 4)), &error);
  ASSERT_TRUE(pcm8) << error;
  EXPECT_EQ(pcm8->channels(), 2);
  EXPECT_EQ(pcm8->frames(), 2u);
  EXPECT_FLOAT_EQ(pcm8->samples()[0], 0.0f);
  EXPECT_FLOAT_EQ(pcm8->samples()[1], -1.0f);
  EXPECT_FLOAT_EQ(pcm8->samples()[2], 0.5f);

  // Little-endian 00 00 C0 is 0xC00000, which as a signed 24-bit value is -4194304; divided by
  // 8388608 that is -0.5. This catches a decoder that forgets to extend the sign.
  auto pcm24 = AudioClip::FromWav("c", Wav(1, 1, 100, 24, std::string("\x00\x00\xC0", 3)), &error);
  ASSERT_TRUE(pcm24) << error;
  EXPECT_FLOAT_EQ(pcm24->samples()[0], -0.5f);

  std::string floats;
  const float v = 0.25f;
  floats.append(reinterpret_cast<const char*>(&v), 4);
  auto f32 = AudioClip::FromWav("d", Wav(3, 1, 100, 32, floats), &error);
  ASSERT_TRUE(f32) << error;
  EXPECT_FLOAT_EQ(f32->samples()[0], 0.25f);
}

TEST(AudioClip, RejectsBrokenFiles) {
  const std::string good = Wav(1, 1, 8000, 16, Pcm16({1, 2}));
  // Each reason is a fragment the error must contain. Tag 3 is accepted at 32 bits in the test
  // above but refused here at 16, so tag and sample size are judged together.
  const std::pair<std::string, const char*> cases[] = {
      {"", "not a RIFF/WAVE"},
      {"RIFF\x04\x00\x00\x00WAVX", "not a RIFF/WAVE"},
      {Wav(2, 1, 8000, 16, Pcm16({1})), "unsupported sample format"},
      {Wav(3, 1, 8000, 16, Pcm16({1})), "unsupported sample format"},
      {Wav(1, 0, 8000, 16, Pcm16({1})), "channel count"},
      {Wav(1, 1, 0, 16, Pcm16({1})), "sample rate"},
      {good.substr(0, good.find("data")), "no data chunk"},
      {std::string("RIFF\x10\x00\x00\x00WAVEdata\x02\x00\x00\x00\x01\x02", 22), "before the format"},
  };
  for (const auto& [bytes, reason] : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav("x", bytes, &error)) << reason;
    // Checking the text as well as the refusal shows that the file failed for the intended reason
    // and not at an earlier check.
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  // A data chunk that claims more bytes than the file holds keeps what is there.
  std::string cut = good.substr(0, good.size() - 1);
  std::string error;
  auto clip = AudioClip::FromWav("x", cut, &error);
  ASSERT_TRUE(clip) << error;
  // Two 16-bit samples take 4 bytes; with 3 left, one whole frame remains and the odd byte is
  // dropped.
  EXPECT_EQ(clip->frames(), 1u);
}

TEST_F(ClipFiles, LoadsByResourcePathAndNamesTheClipAfterIt) {
  Write("Sounds/swing1.wav", Wav(1, 1, 1000, 16, Pcm16({100, 200, 300})));
  auto clip = AudioClip::Load("Sounds/swing1");
  EXPECT_EQ(clip->name(), "swing1");
  EXPECT_EQ(clip->frames(), 3u);
  // The path works with or without its extension.
  EXPECT_EQ(AudioClip::Load("Sounds/swing1.wav")->frames(), 3u);
  EXPECT_TRUE(engine::Debug::Lines().empty());
}

TEST_F(ClipFiles, MissingOrBrokenFilesGiveSilenceAndOneLine) {
  Write("Sounds/bad.wav", "not a sound");
  for (const char* path : {"Sounds/none", "Sounds/bad"}) {
    // Cleared for each path, so the single line expected below belongs to this file alone.
    engine::Debug::ClearLog();
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), std::string(path).substr(7));
    EXPECT_EQ(clip->length(), 0);
    EXPECT_FALSE(clip->hasSamples());
    EXPECT_EQ(engine::Debug::Lines().size(), 1u) << path;
  }
}

TEST(Voice, ResamplesByPitchLoopsAndEnds) {
  // A ramp at 10 Hz rendered at 10 Hz: pitch 2 reads every other sample, pitch 0.5 interpolates.
  auto ramp = AudioClip::FromSamples("ramp", {0, 1, 2, 3, 4, 5}, 10, 1);
  // Positions step by the pitch through six samples. At pitch 2 they are 0, 2, 4 and then 6, which
  // is past the end: without looping the rest stays 0 and the voice reports it has ended, with
  // looping 6 wraps to 0. Four frames at pitch 0.5 advance only two samples, so that voice is
  // still playing.
  struct Case {
    float pitch;
    bool loop;
    std::vector<float> expected;
    bool stillPlaying;
  } cases[] = {
      {1, false, {0, 1, 2, 3, 4, 5, 0, 0}, false},
      {2, false, {0, 2, 4, 0}, false},
      {0.5f, false, {0, 0.5f, 1, 1.5f}, true},
      {2, true, {0, 2, 4, 0, 2, 4}, true},
  };
  for (const Case& c : cases) {
    audio::Voice v{ramp, 0, 1, c.pitch, c.loop, nullptr};
    // Two interleaved floats per frame, left and right, starting at zero because MixInto adds to
    // the buffer.
    std::vector<float> out(c.expected.size() * 2, 0);
    EXPECT_EQ(v.MixInto(out.data(), c.expected.size(), 2, 10), c.stillPlaying) << c.pitch;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_FLOAT_EQ(out[2 * i], c.expected[i]) << "pitch " << c.pitch << " frame " << i;
      EXPECT_FLOAT_EQ(out[2 * i + 1], c.expected[i]) << "a mono clip feeds both channels";
    }
  }
  // Mixing adds to what is already there, scaled by volume.
  audio::Voice half{ramp, 0.2, 0.5f, 1, false, nullptr};
  float out[2] = {10, 10};
  half.MixInto(out, 1, 2, 10);
  // Position is in seconds: 0.2 s at 10 Hz is sample 2, so 10 + 2 * 0.5 = 11. One output frame at
  // 10 Hz then moves the position on by 0.1 s.
  EXPECT_FLOAT_EQ(out[0], 11);
  EXPECT_NEAR(half.position, 0.3, 1e-9);
}
