// Window pointer positions become touch pixels with the origin at the bottom left, and window
// events reach the engine's input as touches and keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl/InputEvent.h"
#include "platform/backend/sdl/PointerMapping.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"

using namespace backend::sdl;

namespace {

// Checks the way from window events to the engine's input: mouse and finger positions are turned
// into pixels, fingers are given small touch ids, and a batch of events is applied and read back.
// Input and screen size are shared state, so the event test resets the input first and restores
// both at the end.
TEST(Pointer, PositionsBecomePixelsFromTheBottomLeft) {
  struct Case {
    const char* what;
    int x, y;
    Extent window, pixels;
    engine::Vec2 want;
  };
  const Case cases[] = {
      {"top left pixel", 0, 0, {1280, 720}, {1280, 720}, {0.5f, 719.5f}},
      {"bottom right pixel", 1279, 719, {1280, 720}, {1280, 720}, {1279.5f, 0.5f}},
      {"last pixel of the left half", 639, 360, {1280, 720}, {1280, 720}, {639.5f, 359.5f}},
      {"first pixel of the right half", 640, 100, {1280, 720}, {1280, 720}, {640.5f, 619.5f}},
      {"high-density screen: two pixels per window unit", 10, 0, {640, 360}, {1280, 720}, {21, 719}},
      {"unknown window size counts as pixels", 3, 4, {0, 0}, {100, 50}, {3.5f, 45.5f}},
  };
  for (const Case& c : cases) {
    // The centre of the window unit is taken, scaled, then flipped. For (10, 0) at two pixels per
    // unit, x is 10.5 × 2 = 21 and y is 720 - 0.5 × 2 = 719. With a window of 0 × 0 the scale is
    // 1, so (3, 4) gives (3.5, 45.5).
    const engine::Vec2 got = MouseToPixels(c.x, c.y, c.window, c.pixels);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
  }
  EXPECT_EQ(FingerToPixels(0, 0, {1280, 720}), engine::Vec2(0, 720));
  // Fingers come as fractions of the window from its top left, with no half pixel added: 0.75 ×
  // 1280 = 960 and (1 - 0.25) × 720 = 540.
  EXPECT_EQ(FingerToPixels(0.75f, 0.25f, {1280, 720}), engine::Vec2(960, 540));
  EXPECT_EQ(FingerToPixels(1.2f, -0.1f, {1280, 720}), engine::Vec2(1280, 720)) << "kept on the screen";
}

TEST(Pointer, FingersTakeTheLowestFreeIdAboveTheMouse) {
  FingerIds ids;
  EXPECT_EQ(ids.Acquire(900), 1);
  EXPECT_EQ(ids.Acquire(-5), 2);
  EXPECT_EQ(ids.Acquire(900), 1) << "a finger whose lift was lost keeps its id";
  EXPECT_EQ(ids.Release(900), 1);
  EXPECT_EQ(ids.Release(900), std::nullopt);
  // Id 2 is still held by finger -5, so 1 is the lowest one free.
  EXPECT_EQ(ids.Acquire(77), 1) << "freed ids are reused";
  EXPECT_EQ(ids.Find(-5), 2);
  EXPECT_EQ(ids.ReleaseAll(), (std::vector<int>{2, 1}));
  EXPECT_EQ(ids.Find(-5), std::nullopt);
}

TEST(Pointer, EventsReachInputInOrder) {
  input::Input::Reset();
  using K = InputEvent::Kind;
  std::vector<InputEvent> events(3);
  events[0].kind = K::TouchDown;
  events[0].touchId = kMouseTouchId;
  events[0].position = MouseToPixels(1000, 100, {1280, 720}, {1280, 720});
  events[1].kind = K::Key;
  events[1].key = "Escape";
  events[1].on = true;
  events[2].kind = K::Resize;
  events[2].width = 800;
  events[2].height = 600;
  ApplyEvents(events);
  // Presses and lifts are read per frame, so a frame is begun after the events are applied and
  // before the queries.
  input::Input::BeginFrame();
  EXPECT_TRUE(input::Input::GetMouseButtonDown(0));
  // The position was converted at 1280 × 720 and stays as it was, though the same batch resizes
  // the screen to 800 × 600.
  EXPECT_EQ(input::Input::mousePosition(), engine::Vec2(1000.5f, 619.5f));
  EXPECT_TRUE(input::Input::GetKeyDown("Escape"));
  EXPECT_EQ(engine::Screen::width(), 800);
  EXPECT_EQ(engine::Screen::height(), 600);

  InputEvent up;
  up.kind = K::TouchUp;
  up.touchId = kMouseTouchId;
  ApplyEvents({&up, 1});
  input::Input::BeginFrame();
  EXPECT_TRUE(input::Input::GetMouseButtonUp(0));
  input::Input::Reset();
  engine::Screen::SetSize(1280, 720);
}

}  // namespace
