// The arrow and A/D keys tap a side in the fight; nothing reaches the fight during a scene load.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "game/combat/InputManager.h"
#include "game/core/ObserverCenter.h"
#include "game/core/SceneLoader.h"
#include "game/scenes/SharedServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace {

// A component on a fighter object records each value that the "OnInput" notification brings it,
// and the fixture wires it to a real InputManager in scene 3. Keys and Touch feed the input layer,
// run one frame for the press and one for the release, and return the moves recorded in between: 1
// for the right side, -1 for the left.
class Moves : public engine::Component {
 public:
  Moves() { RegisterHandler("OnInputReceived", [this](const std::any& v) { sides.push_back(std::any_cast<int>(v)); }); }
  std::vector<int> sides;
};

class DesktopInputTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::Register(3, "Fight", [] {});
    engine::SceneManager::LoadSceneNow(3);
    engine::GameObject::Create("InputManager").AddComponent<InputManager>();
    auto& fighter = engine::GameObject::Create("Fighter");
    moves = &fighter.AddComponent<Moves>();
    ObserverCenter::GetInstance().AddObserver("OnInput", "OnInputReceived", fighter);
    Frame();
  }
  static void Frame() { Frames(1); }
  // The moves of one frame in which `keys` go down (and of the next, in which they come up).
  std::vector<int> Keys(std::initializer_list<const char*> keys) {
    moves->sides.clear();
    for (const char* k : keys) input::Input::FeedKey(k, true);
    Frame();
    for (const char* k : keys) input::Input::FeedKey(k, false);
    Frame();
    return moves->sides;
  }
  std::vector<int> Touch(float x) {
    moves->sides.clear();
    input::Input::FeedTouchDown(finger, {x, 200});
    Frame();
    // Each touch gets a finger id of its own, so two calls are never taken for one touch.
    input::Input::FeedTouchUp(finger++);
    Frame();
    return moves->sides;
  }
  Moves* moves = nullptr;
  int finger = 1;
};

TEST_F(DesktopInputTest, ArrowsAndADTapTheirHalfOncePerFrameLikeTouches) {
  using V = std::vector<int>;
  EXPECT_EQ(Keys({"Right"}), V{1});
  EXPECT_EQ(Keys({"D"}), V{1});
  EXPECT_EQ(Keys({"Left"}), V{-1});
  EXPECT_EQ(Keys({"A"}), V{-1});
  EXPECT_EQ(Keys({"Escape"}), V{});
  // Right and D both ask for 1 and Left for -1, so three keys in one frame give two moves.
  EXPECT_EQ(Keys({"Right", "D", "Left"}).size(), 2u) << "at most one move per side and frame";
  input::Input::FeedKey("Right", true);
  Frame();
  // The move made by the key going down is dropped here, so whatever the next two frames record
  // comes from holding it.
  moves->sides.clear();
  Frame();
  Frame();
  EXPECT_TRUE(moves->sides.empty()) << "a held key taps once";
  input::Input::FeedKey("Right", false);
  Frame();
}

TEST_F(DesktopInputTest, NoTapOrKeyReachesTheFightWhileTheLoadingScreenChangesScenes) {
  SharedServices::BuildLoadingScreen();
  Frame();
  // 1000 lies right of the middle of the 1280 wide screen (640), hence 1. The tap has to arrive
  // while the loading screen is idle, or the empty results below would say nothing about the load.
  ASSERT_EQ(Touch(1000), std::vector<int>{1});
  SceneLoader::Load(0);
  EXPECT_TRUE(Touch(1000).empty());
  EXPECT_TRUE(Keys({"Left"}).empty());
}

}  // namespace
