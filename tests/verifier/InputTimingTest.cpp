// The input timing signal: taps no hand keeps up are counted; a person's uneven taps are not.
#include <gtest/gtest.h>

#include "app/verifier/InputTiming.h"

namespace {

// A run at 60 frames a second with a tap at each of `frames`.
ReplayFile Tapped(const std::vector<long>& frames) {
  ReplayFile r;
  r.steps.push_back({frames.empty() ? 1 : frames.back() + 1, 1.0f / 60});
  for (long f : frames) {
    r.events.push_back({f, ReplayFile::Event::Kind::TouchDown, 7, {960, 180}, ""});
    r.events.push_back({f + 1, ReplayFile::Event::Kind::TouchUp, 7, {}, ""});
  }
  return r;
}

std::vector<long> Every(int taps, long first, const std::function<long(int)>& gap) {
  std::vector<long> frames{first};
  for (int i = 1; i < taps; ++i) frames.push_back(frames.back() + gap(i));
  return frames;
}

TEST(InputTiming, TellsMachineRhythmsFromAPersonsTaps) {
  struct Case {
    const char* name;
    std::vector<long> frames;
    bool inhuman;
  };
  const std::vector<Case> cases = {
      {"a tap every 10 frames, on the beat", Every(60, 30, [](int) { return 10; }), true},
      {"bursts of taps 1 and 2 frames apart", Every(60, 30, [](int i) { return i % 3 ? 1 + i % 2 : 40; }), true},
      {"uneven taps, none faster than a hand", Every(60, 30, [](int i) { return 8 + (i * 37) % 41; }), false},
      {"too few taps to tell", Every(10, 30, [](int) { return 10; }), false},
  };
  for (const auto& c : cases) {
    const auto timing = verifier::InputTiming::Of(Tapped(c.frames));
    EXPECT_EQ(timing.inhuman, c.inhuman) << c.name << ": " << timing.taps << " taps, " << timing.fastIntervals
                                         << " fast, spread " << timing.intervalSpread;
  }
}

}  // namespace
