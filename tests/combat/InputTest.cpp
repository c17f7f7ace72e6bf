// Touches to "OnInput" moves.
#include <gtest/gtest.h>

#include "game/combat/InputManager.h"
#include "game/core/ObserverCenter.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"

namespace {

// Keeps moves in the order they were posted, -1 for left and 1 for right. The cast throws if the
// message carries anything but an int.
class MoveLog : public engine::Component {
 public:
  MoveLog() { RegisterHandler("OnInputReceived", [this](const std::any& v) { moves.push_back(std::any_cast<int>(v)); }); }
  std::vector<int> moves;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Debug::SetEcho(false);
    input::Input::Reset();
    engine::Screen::SetSize(1280, 720);
    manager = &engine::GameObject::Create("InputManager").AddComponent<InputManager>();
    auto& o = engine::GameObject::Create("Fighter");
    log = &o.AddComponent<MoveLog>();
    ObserverCenter::GetInstance().AddObserver("OnInput", "OnInputReceived", o);
  }
  void TearDown() override {
    input::Input::Reset();
    engine::Engine::Reset();
  }
  // One frame in which the given fingers come down.
  std::vector<int> Down(std::vector<engine::Vec2> points) {
    // Clearing first means the result holds this frame's moves alone. Each point gets a new finger
    // id and stays down until the caller lifts it.
    log->moves.clear();
    for (const auto& p : points) input::Input::FeedTouchDown(next++, p);
    Step();
    return log->moves;
  }
  // BeginFrame has to come first: it takes in the touches fed so far, and the engine step then
  // lets the manager act on them.
  void Step() {
    input::Input::BeginFrame();
    engine::Engine::Step(1.f / 60);
  }
  InputManager* manager = nullptr;
  MoveLog* log = nullptr;
  int next = 1;
};

}  // namespace

TEST_F(InputTest, TouchesBecomeAtMostOneMovePerHalfPerFrame) {
  struct Case {
    const char* name;
    std::vector<engine::Vec2> touches;
    std::vector<int> moves;
  };
  // On a 1280 by 720 screen the halves meet at x = 640, which counts as left. Touches are handled
  // in order: one in the top right corner gives no move and drops those after it in that frame,
  // but a move already posted stands. At y = 500 the right edge is outside the corner.
  const Case cases[] = {
      {"two right", {{900, 100}, {1000, 300}}, {1}},
      {"one per half", {{100, 100}, {900, 100}}, {-1, 1}},
      {"middle is left", {{640, 100}}, {-1}},
      {"corner swallows the rest", {{1200, 700}, {100, 100}}, {}},
      {"corner after a tap", {{100, 100}, {1200, 700}}, {-1}},
      {"right edge below the corner", {{1200, 500}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Down(c.touches), c.moves);
    // Lifts every finger used so far and runs a frame, so that no case begins with a touch still
    // held.
    for (int id = 1; id < next; ++id) input::Input::FeedTouchUp(id);
    Step();
  }
}

TEST_F(InputTest, HeldTouchPostsOnceAndTouchesWhileOffAreLost) {
  EXPECT_EQ(Down({{900, 100}}), std::vector<int>{1});
  log->moves.clear();
  Step();
  Step();
  EXPECT_TRUE(log->moves.empty());
  // The finger comes down while the manager is inactive and is still held when it returns. Only
  // the start of a touch makes a move, so this one is lost.
  manager->gameObject().SetActive(false);
  EXPECT_TRUE(Down({{100, 100}}).empty());
  manager->gameObject().SetActive(true);
  log->moves.clear();
  Step();
  EXPECT_TRUE(log->moves.empty());
}

// The pointer follows the earliest finger still down. If that finger lifts while another is held,
// the pointer jumps to the other and reads released and held, but not pressed. When the last one
// lifts, the position stays where it was.
TEST(PrimaryPointer, IsTheFirstTouchThatIsDown) {
  using input::Input;
  struct Frame {
    std::vector<std::pair<int, engine::Vec2>> down;
    std::vector<int> up;
    bool pressed, held, released;
    engine::Vec2 at;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;  // each frame's lifts and touches, then what the pointer reads
  };
  const Case cases[] = {
      {"one tap", {{{{1, {900, 100}}}, {}, true, true, false, {900, 100}}}},
      {"a tap in the frame another finger lifts",
       {{{{1, {100, 100}}}, {}, true, true, false, {100, 100}}, {{{2, {900, 300}}}, {1}, true, true, true, {900, 300}}}},
      {"a second finger while the first is held",
       {{{{1, {100, 100}}}, {}, true, true, false, {100, 100}}, {{{2, {900, 300}}}, {}, false, true, false, {100, 100}}}},
      {"the first lifts, the second stays down",
       {{{{1, {100, 100}}, {2, {900, 300}}}, {}, true, true, false, {100, 100}},
        {{}, {1}, false, true, true, {900, 300}}}},
      {"the last finger lifts", {{{{1, {100, 100}}}, {}, true, true, false, {100, 100}}, {{}, {1}, false, false, true, {100, 100}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input::Reset();
    for (const Frame& f : c.frames) {
      // Lifts are fed before new touches, so finger 2 can take over in the very frame finger 1
      // leaves, and that frame reads both pressed and released.
      for (int id : f.up) Input::FeedTouchUp(id);
      for (const auto& [id, p] : f.down) Input::FeedTouchDown(id, p);
      Input::BeginFrame();
      EXPECT_EQ(Input::GetMouseButtonDown(0), f.pressed);
      EXPECT_EQ(Input::GetMouseButton(0), f.held);
      EXPECT_EQ(Input::GetMouseButtonUp(0), f.released);
      EXPECT_EQ(Input::mousePosition(), f.at);
    }
  }
  // Input is shared by the whole test program, so no finger may be left down for the next test.
  Input::Reset();
}
