// Interface rectangles on the screen: anchors, pivots, nesting, scale and screen sizes, and the
// order in which canvases and their elements are laid out.
#include <optional>
#include <vector>

#include "../engine/EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::Vec2;
using ui::Rect;
using ui::RectLayout;

namespace {

// Both anchors and the pivot sit on one corner, so the size is absolute and the offset runs
// between matching corners. A 100x50 rectangle pinned top right with offset {-10, -10} on 1280x720
// ends at 1270, 710 and so starts at 1170, 660.
RectLayout Pinned(Vec2 corner, Vec2 size, Vec2 offset = {}) { return {corner, corner, corner, offset, size}; }
// The anchors span the whole parent, so the size is added to the parent's: -2 * inset takes the
// inset off both sides, and the centred pivot splits it evenly. An inset of 10 on 1280x720 gives
// {10, 10, 1260, 700}.
RectLayout Stretched(float inset) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset, -2 * inset}}; }

struct Level {
  RectLayout layout;
  Vec2 scale{1, 1};
};

struct Case {
  const char* what;
  int width, height;           // the screen
  std::vector<Level> chain;    // from the canvas's child down to the element
  Rect want;
};

class LayoutTest : public EngineTest {
 protected:
  GameObject& Canvas(const char* name, int order = 0, GameObject* parent = nullptr) {
    GameObject& o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    o.AddComponent<ui::Canvas>().sortingOrder = order;
    return o;
  }
  static GameObject& Element(GameObject& parent, const char* name, const RectLayout& layout, Vec2 scale = {1, 1}) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    // Assigning through the base reference replaces only the layout part of the new component and
    // leaves the rest as constructed.
    static_cast<RectLayout&>(o.AddComponent<ui::UiRect>()) = layout;
    o.transform().SetLocalScale({scale.x, scale.y, 1});
    return o;
  }
  static std::vector<std::string> Names(const std::vector<ui::LaidOutElement>& elements) {
    std::vector<std::string> out;
    for (const auto& e : elements) out.push_back(e.object->name());
    return out;
  }
};

}  // namespace

TEST_F(LayoutTest, RectanglesFollowAnchorsPivotsNestingScaleAndScreenSize) {
  const Vec2 bottomLeft{0, 0}, topRight{1, 1}, centre{0.5f, 0.5f};
  // Stretched across but not up: the width is 1280 - 40 = 1240, while the height of 60 is absolute
  // because both anchors share y = 0.
  const RectLayout band{{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}};
  const RectLayout hangsOffCorner{{0, 0}, {0, 0}, centre, {}, {100, 100}};
  // Scale 1 belongs to a 1280x720 screen. 2560x1440 doubles the units, 1920x720 stays at 1, and
  // 960x720 drops to 960 / 1280 = 0.75, turning an offset of {20, 30} into {15, 22.5}. In the last
  // case the 100x100 parent doubles about its centre and starts at 540, 260; the child's offset
  // and size double too, giving 560, 280 and 20x20.
  const Case cases[] = {
      {"pinned bottom left", 1280, 720, {{Pinned(bottomLeft, {100, 50}, {20, 30})}}, {20, 30, 100, 50}},
      {"pinned top right", 1280, 720, {{Pinned(topRight, {100, 50}, {-10, -10})}}, {1170, 660, 100, 50}},
      {"centred", 1280, 720, {{Pinned(centre, {100, 100})}}, {590, 310, 100, 100}},
      {"stretched with an inset", 1280, 720, {{Stretched(10)}}, {10, 10, 1260, 700}},
      {"band stretched along the bottom", 1280, 720, {{band}}, {20, 20, 1240, 60}},
      {"pivot apart from the anchor", 1280, 720, {{hangsOffCorner}}, {-50, -50, 100, 100}},
      {"twice the reference", 2560, 1440, {{Pinned(bottomLeft, {100, 50}, {20, 30})}}, {40, 60, 200, 100}},
      {"wider screen spreads, keeps scale", 1920, 720, {{Pinned(topRight, {100, 50}, {-10, -10})}}, {1810, 660, 100, 50}},
      {"narrower screen scales by width", 960, 720, {{Pinned(bottomLeft, {100, 50}, {20, 30})}}, {15, 22.5f, 75, 37.5f}},
      {"stretched in a pinned parent",
       1280, 720,
       {{Pinned(bottomLeft, {200, 100}, {20, 30})}, {Stretched(5)}},
       {25, 35, 190, 90}},
      {"pinned in a parent's corner",
       1280, 720,
       {{Pinned(bottomLeft, {200, 100}, {20, 30})}, {Pinned(topRight, {20, 20})}},
       {200, 110, 20, 20}},
      {"scaled parent scales its children's units",
       1280, 720,
       {{Pinned(centre, {100, 100}), {2, 2}}, {Pinned(bottomLeft, {10, 10}, {10, 10})}},
       {560, 280, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case builds its own canvas, so the objects of the case before must go first.
    engine::Engine::Reset();
    GameObject* at = &Canvas("Canvas");
    for (const Level& level : c.chain) at = &Element(*at, "Element", level.layout, level.scale);
    const std::optional<Rect> got = ui::ScreenRectOf(*at, c.width, c.height);
    ASSERT_TRUE(got);
    EXPECT_FLOAT_EQ(got->x, c.want.x);
    EXPECT_FLOAT_EQ(got->y, c.want.y);
    EXPECT_FLOAT_EQ(got->width, c.want.width);
    EXPECT_FLOAT_EQ(got->height, c.want.height);
  }
}

TEST_F(LayoutTest, ObjectsWithoutARectFillTheirParentAndOnlyCanvasesPlaceAnything) {
  GameObject& canvas = Canvas("Canvas");
  GameObject& panel = Element(canvas, "Panel", Pinned({0, 0}, {200, 100}, {20, 30}));
  GameObject& group = GameObject::Create("Group", &panel.transform());
  EXPECT_EQ(ui::ScreenRectOf(group, 1280, 720), (Rect{20, 30, 200, 100}));
  // The canvas itself covers the screen whatever rectangle it carries.
  canvas.AddComponent<ui::UiRect>().PinTo({0, 0}, {10, 10});
  EXPECT_EQ(ui::ScreenRectOf(canvas, 800, 600), (Rect{0, 0, 800, 600}));

  GameObject& loose = GameObject::Create("Loose");
  // No canvas stands above Child, so there is no screen rectangle to give, even though it carries
  // a layout.
  EXPECT_FALSE(ui::ScreenRectOf(Element(loose, "Child", Stretched(0)), 1280, 720));
  // A canvas inside another is an element of the outer one: it does not restart at the screen.
  GameObject& inner = Canvas("Inner", 5, &panel);
  EXPECT_EQ(ui::ScreenRectOf(inner, 1280, 720), (Rect{20, 30, 200, 100}));
}

TEST_F(LayoutTest, CanvasesGoByOrderThenHierarchyAndElementsParentFirst) {
  GameObject& top = Canvas("Top", 2);
  Element(top, "TopChild", Stretched(0));
  GameObject& holder = GameObject::Create("Holder");
  GameObject& late = Canvas("Late", 0, &holder);  // not a root object, still a root canvas
  GameObject& early = Canvas("Early", 0);
  GameObject& a = Element(early, "A", Stretched(0));
  Element(a, "A1", Stretched(0));
  Element(early, "B", Stretched(0));
  GameObject& hidden = Element(early, "Hidden", Stretched(0));
  Element(hidden, "HiddenChild", Stretched(0));
  hidden.SetActive(false);
  GameObject& off = Canvas("Off", 9);
  off.GetComponent<ui::Canvas>()->SetEnabled(false);
  // Late and Early tie at order 0, and Holder was made before Early, so Late goes first. Early's
  // subtree then comes depth first, A1 directly after A and before B. Top was made first but its
  // order of 2 puts it last.
  EXPECT_EQ(Names(ui::LayOutInterface(1280, 720)),
            (std::vector<std::string>{"Late", "Early", "A", "A1", "B", "Top", "TopChild"}));
  late.SetActive(false);
  EXPECT_EQ(Names(ui::LayOutInterface(1280, 720)).front(), "Early");
}

TEST_F(LayoutTest, CanvasGroupsAboveAndOnAnElementCombine) {
  GameObject& outer = GameObject::Create("Outer");
  // This object is above the canvas and is not laid out itself, yet its alpha reaches everything
  // below.
  outer.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
  GameObject& canvas = Canvas("Canvas", 0, &outer);
  GameObject& panel = Element(canvas, "Panel", Stretched(0));
  auto& group = panel.AddComponent<ui::CanvasGroup>();
  group.SetAlpha(0.5f);
  group.SetInteractable(false);
  Element(panel, "Button", Pinned({0, 0}, {10, 10}));
  auto elements = ui::LayOutInterface(100, 100);
  // The indexes below rely on parent-first order: 0 is the canvas, 1 the panel, 2 the button.
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_FLOAT_EQ(elements[0].alpha, 0.5f);
  EXPECT_FALSE(elements[0].blocksPointer);
  EXPECT_TRUE(elements[1].blocksPointer);
  EXPECT_FALSE(elements[2].blocksPointer);
  // 0.5 from Outer times 0.5 from the panel.
  EXPECT_FLOAT_EQ(elements[2].alpha, 0.25f);
  EXPECT_FALSE(elements[2].interactable);
  EXPECT_TRUE(elements[2].raycastable);
  // One switch changes two results: the panel stops blocking, and the button under it can no
  // longer be hit by a raycast.
  group.SetBlocksRaycasts(false);
  elements = ui::LayOutInterface(100, 100);
  EXPECT_FALSE(elements[1].blocksPointer);
  EXPECT_FALSE(elements[2].raycastable);
  // A disabled group counts as absent, so only Outer's 0.5 remains and the button is interactable
  // again.
  group.SetEnabled(false);
  elements = ui::LayOutInterface(100, 100);
  EXPECT_TRUE(elements[2].interactable);
  EXPECT_FLOAT_EQ(elements[2].alpha, 0.5f);
}
