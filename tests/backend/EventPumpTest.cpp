// Window events that pause the game: minimising does, as a phone going to the background does;
// a window manager's show-hide-show of a new window and merely losing focus on a desktop do not (a duel treats a pause as leaving), though it lifts
// what was held.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl/EventPump.h"
#include "platform/backend/sdl/Window.h"

using namespace backend::sdl;

namespace {

class EventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(window.Open("test", 320, 200, error)) << error;
    pump.Poll(window);  // whatever the window's opening queued
  }
  void TearDown() override { window.Close(); }

  // Queues `events` (window events by SDL id) and returns what the pump makes of them.
  std::vector<InputEvent> Send(std::vector<Uint8> events) {
    for (Uint8 id : events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = id;
      SDL_PushEvent(&e);
    }
    return pump.Poll(window);
  }
  static std::vector<std::string> Pauses(const std::vector<InputEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e.kind == InputEvent::Kind::Pause) out.push_back(e.on ? "pause" : "resume");
    }
    return out;
  }

  Window window;
  EventPump pump;
};

TEST_F(EventPumpTest, MinimisingPausesAndLosingFocusOnlyLiftsWhatIsHeld) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED})), V{});
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_MINIMIZED})), V{"pause"});
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_HIDDEN})), V{}) << "already paused: once is enough";
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_RESTORED})), V{"resume"});
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_RESTORED})), V{}) << "a window restored from maximised was never paused";
  // A new window as the window manager maps it: shown, hidden and shown again.
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN})), V{});
  EXPECT_EQ(Pauses(Send({SDL_WINDOWEVENT_HIDDEN})), V{}) << "a hide alone is not leaving";
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&background);
  EXPECT_EQ(Pauses(pump.Poll(window)), V{"pause"}) << "a phone going to the background";
  background.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&background);
  EXPECT_EQ(Pauses(pump.Poll(window)), V{"resume"});

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 10;
  down.button.y = 10;
  SDL_PushEvent(&down);
  ASSERT_EQ(pump.Poll(window).size(), 1u);
  const auto lifted = Send({SDL_WINDOWEVENT_FOCUS_LOST});
  ASSERT_EQ(lifted.size(), 1u);
  EXPECT_EQ(lifted[0].kind, InputEvent::Kind::TouchUp) << "the held button is let go";
}

}  // namespace
