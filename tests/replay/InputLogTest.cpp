// The input a replay logs is what each frame applied: fed again frame by frame it gives the game
// the same touches in the same phases, a tap lifted within its first frame included.
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/Input.h"

using input::Input;
using input::InputEvent;

namespace {

// Keeps the finger and phase of each touch and drops the position, so comparisons made with it say
// nothing about where a touch is.
std::vector<std::pair<int, input::TouchPhase>> Phases() {
  std::vector<std::pair<int, input::TouchPhase>> out;
  for (const auto& t : Input::touches()) out.emplace_back(t.fingerId, t.phase);
  return out;
}

// Only feeds the events; the caller must follow with BeginFrame() for them to take effect.
void FeedAgain(const std::vector<InputEvent>& events) {
  for (const auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::TouchDown: Input::FeedTouchDown(e.fingerId, e.position); break;
      case InputEvent::Kind::TouchMove: Input::FeedTouchMove(e.fingerId, e.position); break;
      case InputEvent::Kind::TouchUp: Input::FeedTouchUp(e.fingerId); break;
      case InputEvent::Kind::KeyDown: Input::FeedKey(e.key, true); break;
      case InputEvent::Kind::KeyUp: Input::FeedKey(e.key, false); break;
    }
  }
}

}  // namespace

TEST(InputLog, FramesFedAgainGiveTheSameTouchesAndKeys) {
  Input::Reset();
  using Feed = std::function<void()>;
  // The first frame presses and lifts finger 1 at once, and the last feeds nothing, so the touches
  // are also compared after the final lift.
  const std::vector<Feed> frames = {
      [] { Input::FeedTouchDown(1, {10, 10}); Input::FeedTouchUp(1); Input::FeedKey("Left", true); },
      [] { Input::FeedTouchDown(2, {900, 10}); Input::FeedTouchMove(2, {905, 12}); },
      [] { Input::FeedKey("Left", false); Input::FeedTouchUp(2); },
      [] {},
  };
  std::vector<std::vector<InputEvent>> logged;
  std::vector<decltype(Phases())> seen;
  for (const auto& feed : frames) {
    feed();
    Input::BeginFrame();
    logged.push_back(Input::appliedEvents());
    seen.push_back(Phases());
  }
  // Frame 0 applies the touch down and the key. The lift of finger 1 moves to the head of frame 1,
  // ahead of finger 2's touch.
  ASSERT_EQ(logged[0].size(), 2u) << "the lift waits for the next frame";
  EXPECT_EQ(logged[1].front().kind, InputEvent::Kind::TouchUp);

  Input::Reset();
  for (size_t f = 0; f < frames.size(); ++f) {
    // The log already holds the lift in its later frame, so feeding it there must not delay it a
    // second time.
    FeedAgain(logged[f]);
    Input::BeginFrame();
    EXPECT_EQ(Phases(), seen[f]) << "frame " << f;
    // "Left" goes down in frame 0 and up in frame 2, so it is held in frames 0 and 1 only.
    EXPECT_EQ(Input::GetKey("Left"), f == 0 || f == 1) << "frame " << f;
  }
  Input::Reset();
}
