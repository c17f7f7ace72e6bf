// The menu bot in a small stand-in of the main menu and the game-over popup: it taps the buttons
// a session goes through, by their paths, only where a finger could reach them.
#include <gtest/gtest.h>

#include "game/combat/MenuBot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;

namespace {

// Engine, input and event system are global, so they are reset on both sides of a test: leftovers
// from an earlier test cannot reach the bot, and its objects do not outlive the test.
class MenuBotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Engine::Reset();
    input::Input::Reset();
    ui::EventSystem::Reset();
    engine::Screen::SetSize(1280, 720);
    bot = &GameObject::Create("Bot").AddComponent<MenuBot>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    input::Input::Reset();
    ui::EventSystem::Reset();
  }

  GameObject& Root(const char* name) {
    GameObject& o = GameObject::Create(name);
    o.AddComponent<ui::Canvas>();
    return o;
  }
  GameObject& Child(GameObject& parent, const char* name, engine::Vec2 at, engine::Vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.AddComponent<ui::UiRect>().PinTo({0, 0}, size, at);
    return o;
  }
  void AddButton(GameObject& parent, const char* name, engine::Vec2 at) {
    // The listener keeps the name as a pointer, so the text must outlive the button; the string
    // literals passed here do. Each press appends to one string, which records both the count and
    // the order.
    Child(parent, name, at, {200, 80}).AddComponent<ui::Button>().AddListener([this, name] {
      pressed += std::string(name) + ";";
    });
  }
  // The game-over popup with its two ways on; hidden until shown.
  GameObject& GameOver() {
    GameObject& popup = Child(Root("SurvivalUI"), "GameOverPopup", {0, 0}, {1280, 720});
    AddButton(popup, "SurvivalButton", {300, 100});
    AddButton(popup, "MainMenuButton", {700, 100});
    popup.SetActive(false);
    return popup;
  }
  // Runs whole frames at 60 per second, so 0.5 is 30 frames. Input is applied first, then handed
  // to the buttons, then the world steps; a tap fed during a step is therefore seen by the buttons
  // in the next frame. Escape is looked at right after input is applied, once per frame, so one
  // key press counts once.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      input::Input::BeginFrame();
      ui::EventSystem::Process();
      if (input::Input::GetKeyDown("Escape")) ++escapes;
      engine::Engine::Step(1.f / 60);
    }
  }

  MenuBot* bot = nullptr;
  std::string pressed;
  int escapes = 0;
};

}  // namespace

TEST_F(MenuBotTest, TapsTheMainMenusSurvivalButtonOncePerInterval) {
  AddButton(Root("MainMenu"), "SurvivalButton", {540, 300});
  // One press in the first half second and a second one by 1.5 seconds: the bot waits between
  // presses even though the button stays reachable.
  Run(0.5);
  EXPECT_EQ(pressed, "SurvivalButton;") << "pressed by a tap, and not again while the scene would load";
  EXPECT_EQ(bot->presses, 1);
  Run(1.0);
  EXPECT_EQ(pressed, "SurvivalButton;SurvivalButton;");
  EXPECT_EQ(bot->gameOvers, 0);
}

TEST_F(MenuBotTest, LeavesAGameOverByItsRoute) {
  const struct {
    MenuBot::Route route;
    const char* expected;
  } cases[] = {
      {MenuBot::Route::Again, "SurvivalButton;SurvivalButton;SurvivalButton;"},
      {MenuBot::Route::Menu, "MainMenuButton;MainMenuButton;MainMenuButton;"},
      {MenuBot::Route::Alternate, "SurvivalButton;MainMenuButton;SurvivalButton;"},
  };
  for (const auto& c : cases) {
    // Starts each route from an empty world. It also replaces the bot, so the route has to be set
    // and the popup built after this call.
    SetUp();
    pressed.clear();
    bot->route = c.route;
    GameObject& popup = GameOver();
    Run(2);
    EXPECT_EQ(pressed, "") << "nothing while the popup is hidden";
    popup.SetActive(true);
    // Two and a half seconds leave room for three presses a second apart, but not a fourth. The
    // popup stays open here, so each press counts as another game over.
    Run(1.0 * 3 - 0.5);
    EXPECT_EQ(pressed, c.expected);
    EXPECT_EQ(bot->gameOvers, 3);
  }
}

TEST_F(MenuBotTest, ACoveredButtonIsNotTappedAndGetsAnEscapeAfterAWhile) {
  AddButton(Root("MainMenu"), "SurvivalButton", {540, 300});
  GameObject& cover = Root("Reward");
  // Puts the cover above the menu's canvas, so it gets the pointer before the button does.
  cover.GetComponent<ui::Canvas>()->sortingOrder = 5;
  cover.AddComponent<ui::CanvasGroup>();  // catches the pointer over the whole screen
  // After 2.5 seconds of being blocked there is still no Escape; by 3.5 seconds there must be
  // exactly one, so the key is not repeated every frame.
  Run(2.5);
  EXPECT_EQ(pressed, "");
  EXPECT_EQ(escapes, 0);
  Run(1);
  EXPECT_EQ(escapes, 1) << "a player closes the popup in the way";
  cover.SetActive(false);
  Run(0.2);
  EXPECT_EQ(pressed, "SurvivalButton;");
}
