// Taps and clicks press the topmost pressable button under them; blocking panels catch them;
// touches the interface took are marked for game code.
#include <string>

#include "../engine/EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::Vec2;
using ui::EventSystem;

namespace {

// A 1280 × 720 screen and canvases at that reference, so canvas units are pixels.
class EventSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(1280, 720);
    input::Input::Reset();
    EventSystem::Reset();
  }
  void TearDown() override {
    input::Input::Reset();
    EventSystem::Reset();
    EngineTest::TearDown();
  }

  static GameObject& Canvas(const char* name, int order = 0) {
    GameObject& o = GameObject::Create(name);
    o.AddComponent<ui::Canvas>().sortingOrder = order;
    return o;
  }
  // An element with its bottom left corner at `at` (pixels).
  static GameObject& Box(GameObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.AddComponent<ui::UiRect>().PinTo({0, 0}, size, at);
    return o;
  }
  ui::Button& ButtonBox(GameObject& parent, const std::string& name, Vec2 at, Vec2 size = {200, 200}) {
    auto& b = Box(parent, name, at, size).AddComponent<ui::Button>();
    b.AddListener([this, name] { pressed += name + ";"; });
    return b;
  }
  static std::string Hit(Vec2 p) {
    const auto hit = EventSystem::Raycast(p);
    if (ui::Button* b = hit.button.get()) return b->gameObject().name();
    return hit.overInterface ? "(caught)" : "(none)";
  }
  static void Tap(int id, Vec2 p) {
    input::Input::FeedTouchDown(id, p);
    input::Input::BeginFrame();
    EventSystem::Process();
  }
  static void NextFrame() {
    input::Input::BeginFrame();
    EventSystem::Process();
  }

  std::string pressed;
};

}  // namespace

TEST_F(EventSystemTest, TheLastDrawnButtonUnderThePointerWins) {
  GameObject& canvas = Canvas("Canvas");
  ui::Button& a = ButtonBox(canvas, "A", {0, 0});
  ButtonBox(canvas, "B", {100, 100});
  ButtonBox(a.gameObject(), "AChild", {150, 0}, {40, 40});  // over A and under B's later subtree
  struct {
    Vec2 at;
    const char* want;
  } cases[] = {
      {{50, 50}, "A"},         {{150, 150}, "B"},     {{160, 20}, "AChild"},
      {{250, 250}, "B"},       {{500, 500}, "(none)"}, {{200, 50}, "(none)"},  // right edge is outside
      {{199.5f, 50}, "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hit(c.at), c.want) << c.at.x << "," << c.at.y;
}

TEST_F(EventSystemTest, ButtonsThatCannotBePressedLetThePointerThroughToTheOneBeneath) {
  GameObject& canvas = Canvas("Canvas");
  ButtonBox(canvas, "Under", {0, 0});
  ui::Button& over = ButtonBox(canvas, "Over", {0, 0});
  over.SetInteractable(false);
  EXPECT_EQ(Hit({50, 50}), "Under");
  over.SetInteractable(true);
  over.SetEnabled(false);
  EXPECT_EQ(Hit({50, 50}), "Under");
  over.SetEnabled(true);
  over.gameObject().SetActive(false);
  EXPECT_EQ(Hit({50, 50}), "Under");
  // A lone button that cannot be pressed presses nothing but still belongs to the interface.
  canvas.transform().Find("Under")->gameObject().GetComponent<ui::Button>()->SetInteractable(false);
  EXPECT_EQ(Hit({50, 50}), "(caught)");
}

TEST_F(EventSystemTest, CanvasGroupsCatchOrPassThePointer) {
  GameObject& canvas = Canvas("Canvas");
  ButtonBox(canvas, "Beneath", {0, 0}, {400, 400});
  GameObject& panel = Box(canvas, "Panel", {100, 100}, {300, 300});
  auto& group = panel.AddComponent<ui::CanvasGroup>();
  ButtonBox(panel, "Ok", {10, 10}, {50, 50});  // at (110, 110)

  EXPECT_EQ(Hit({120, 120}), "Ok");
  EXPECT_EQ(Hit({300, 300}), "(caught)");  // the panel blocks what lies beneath it
  EXPECT_EQ(Hit({50, 50}), "Beneath");     // outside the panel

  group.SetInteractable(false);  // a panel fading in or out: still blocking, nothing pressable
  EXPECT_EQ(Hit({120, 120}), "(caught)");
  EXPECT_EQ(Hit({300, 300}), "(caught)");

  group.SetBlocksRaycasts(false);  // a hidden panel: the pointer goes through it and its buttons
  group.SetInteractable(true);
  EXPECT_EQ(Hit({120, 120}), "Beneath");
  EXPECT_EQ(Hit({300, 300}), "Beneath");
}

TEST_F(EventSystemTest, HigherCanvasOrderTakesThePointerFirstAndTiesGoToTheLaterCanvas) {
  GameObject& high = Canvas("High", 1);
  ButtonBox(high, "HighButton", {0, 0});
  GameObject& low = Canvas("Low", 0);
  ButtonBox(low, "LowButton", {100, 0});
  EXPECT_EQ(Hit({150, 50}), "HighButton");
  EXPECT_EQ(Hit({250, 50}), "LowButton");
  high.GetComponent<ui::Canvas>()->sortingOrder = 0;
  EXPECT_EQ(Hit({150, 50}), "LowButton");
}

TEST_F(EventSystemTest, ATouchThatBeginsOnAButtonPressesItOnceAndIsMarkedForItsLife) {
  GameObject& canvas = Canvas("Canvas");
  ButtonBox(canvas, "Play", {0, 0});
  Tap(0, {50, 50});
  EXPECT_EQ(pressed, "Play;");
  EXPECT_TRUE(EventSystem::TouchOverInterface(0));
  EXPECT_TRUE(EventSystem::PointerOverInterface());

  input::Input::FeedTouchMove(0, {900, 50});
  NextFrame();
  NextFrame();
  EXPECT_EQ(pressed, "Play;");  // held and dragged: no second press
  EXPECT_TRUE(EventSystem::TouchOverInterface(0));

  Tap(1, {900, 300});  // a second finger on the world
  EXPECT_EQ(pressed, "Play;");
  EXPECT_FALSE(EventSystem::TouchOverInterface(1));

  input::Input::FeedTouchUp(0);
  NextFrame();
  NextFrame();
  EXPECT_FALSE(EventSystem::TouchOverInterface(0));
  EXPECT_FALSE(EventSystem::PointerOverInterface());
}

TEST_F(EventSystemTest, ClickAtPressesWithoutATouchAndAListenerMayRemoveTheButton) {
  GameObject& canvas = Canvas("Canvas");
  ui::Button& close = ButtonBox(canvas, "Close", {0, 0});
  close.AddListener([&close] { engine::Destroy(&close.gameObject()); });
  EXPECT_TRUE(EventSystem::ClickAt({10, 10}));
  EXPECT_EQ(pressed, "Close;");
  EXPECT_EQ(input::Input::touchCount(), 0);
  EXPECT_FALSE(EventSystem::ClickAt({500, 500}));
  Frames(1);
  EXPECT_FALSE(EventSystem::ClickAt({10, 10}));
}

// A bar turned a quarter about its pivot (its bottom left corner) stands upright there, with its
// far end on top; a child turned back a quarter about its own corner stands level again.
TEST_F(EventSystemTest, ATurnedElementIsLaidOutAndPressedWhereItStandsTurned) {
  GameObject& canvas = Canvas("Canvas");
  ui::Button& bar = ButtonBox(canvas, "Bar", {400, 300}, {200, 40});
  bar.transform().SetLocalRotation(90);
  ui::Button& tip = ButtonBox(bar.gameObject(), "Tip", {180, 0}, {20, 40});
  struct {
    Vec2 at;
    const char* want;
  } cases[] = {{{380, 450}, "Bar"}, {{550, 320}, "(none)"}, {{380, 490}, "Tip"}, {{590, 320}, "(none)"}};
  for (const auto& c : cases) EXPECT_EQ(Hit(c.at), c.want) << c.at.x << "," << c.at.y;

  tip.transform().SetLocalRotation(-90);
  auto corners = [] {
    for (const ui::LaidOutElement& e : ui::LayOutInterface(1280, 720))
      if (e.object->name() == "Tip") return std::pair{e.turn.Apply({e.rect.x, e.rect.y}), e.turn.Apply({e.rect.xMax(), e.rect.yMax()})};
    return std::pair{Vec2{}, Vec2{}};
  };
  const auto [bottomLeft, topRight] = corners();
  EXPECT_NEAR(bottomLeft.x, 400, 1e-3);
  EXPECT_NEAR(bottomLeft.y, 480, 1e-3);
  EXPECT_NEAR(topRight.x, 420, 1e-3);
  EXPECT_NEAR(topRight.y, 520, 1e-3);
  EXPECT_EQ(Hit({410, 510}), "Tip");
}
