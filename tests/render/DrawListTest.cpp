// What a drawing backend will read: the visible sprites in drawing order, and the main camera.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using render::Camera;
using render::SpriteRenderer;

namespace {

// Gives the renderer's sprite the same text as its object's name, so a test can tell from the
// sprite alone which object it came from. The returned reference lets a test switch off or
// recolour the renderer on the same line.
SpriteRenderer& Sprite(const char* name, int order) {
  auto& r = GameObject::Create(name).AddComponent<SpriteRenderer>();
  r.sprite = name;
  r.sortingOrder = order;
  return r;
}

// Reads the list in the order DrawList() gives it, so comparing the result checks both which
// sprites are visible and their order.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const SpriteRenderer* r : SpriteRenderer::DrawList()) out.push_back(r->sprite);
  return out;
}

}  // namespace

TEST(DrawList, VisibleSpritesBySortingOrderThenCreation) {
  Engine::Reset();
  Sprite("back", -1);
  Sprite("a", 0);
  Sprite("top", 5);
  Sprite("b", 0);
  // The next four renderers are each left out for one reason: component disabled, alpha zero,
  // object inactive, no sprite set. The first three have order 1, so one that slipped through
  // would show up between "b" (0) and "top" (5).
  Sprite("hidden", 1).SetEnabled(false);
  Sprite("clear", 1).color.a = 0;
  Sprite("off", 1).gameObject().SetActive(false);
  GameObject::Create("blank").AddComponent<SpriteRenderer>();
  EXPECT_EQ(Names(), (std::vector<std::string>{"back", "a", "b", "top"}));
  // All() counts renderers whether or not they are drawn: four visible and four left out.
  EXPECT_EQ(SpriteRenderer::All().size(), 8u);
  Engine::Reset();
  EXPECT_TRUE(SpriteRenderer::All().empty());
}

TEST(DrawList, MainCameraAndScreenMapping) {
  Engine::Reset();
  EXPECT_EQ(Camera::main(), nullptr);
  auto& side = GameObject::Create("Side").AddComponent<Camera>();
  // Created first but not marked as main, so it must be passed over. Of the two cameras left at
  // the default, the earlier one wins until its object is switched off.
  side.isMain = false;
  auto& first = GameObject::Create("Main").AddComponent<Camera>();
  auto& second = GameObject::Create("Main2").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);

  second.transform().SetPosition({2, 1, -10});
  // The size is half the view's height, so 720 pixels cover 10 units, 72 pixels each. A point 5
  // units above the centre lands at 360 + 5 * 72 = 720, which also shows that screen y grows
  // upwards.
  second.orthographicSize = 5;
  const Vec2 centre = second.WorldToScreenPoint({2, 1, 0}, 1280, 720);
  EXPECT_FLOAT_EQ(centre.x, 640);
  EXPECT_FLOAT_EQ(centre.y, 360);
  const Vec2 top = second.WorldToScreenPoint({2, 6, 0}, 1280, 720);
  EXPECT_FLOAT_EQ(top.y, 720);
  Engine::Reset();
}

// A camera that keeps at least a 16:9 width: a narrower screen shows more height, all of it above,
// so the bottom edge and the sides stay where a 16:9 screen has them; wider screens are untouched.
TEST(DrawList, ANarrowScreenSeesAsWideAsTheMinimumAspectWithTheBottomEdgeKept) {
  auto& cam = GameObject::Create("Main").AddComponent<Camera>();
  cam.transform().SetPosition({0, 2.5f, -10});
  cam.orthographicSize = 5;
  cam.minAspect = 16.0f / 9;
  // Half the width of a 16:9 view of size 5, about 8.89 units; a narrower screen must still reach
  // this far to each side.
  const float halfWidth = 5 * 16.0f / 9;
  struct Case {
    int width, height;
    float size;  // world units from the view's centre to its top
  };
  // At 4:3 the size grows to 5 * 1.778 / 1.333, about 6.67. The view is then 3.33 units taller,
  // and its centre has to rise by 1.67 for the bottom to stay at 2.5 - 5 = -2.5.
  for (const Case c : {Case{1280, 720, 5}, Case{2560, 1080, 5}, Case{1024, 768, 5 * (16.0f / 9) / (4.0f / 3)},
                       Case{800, 600, 5 * (16.0f / 9) / (4.0f / 3)}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    EXPECT_NEAR(cam.ViewSize(w, h), c.size, 1e-4f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, -2.5f, 0}, w, h).y, 0, 1e-2f) << "the bottom edge stays put";
    // Compares the aspect with 16:9 in whole numbers, so the exact 1280x720 case (11520 on both
    // sides) is included without rounding. 2560x1080 is skipped because its sides lie further out.
    if (c.width * 9 <= c.height * 16) {
      EXPECT_NEAR(cam.WorldToScreenPoint({halfWidth, 0, 0}, w, h).x, w, 1e-2f) << "the sides of a 16:9 view";
    }
  }
  cam.minAspect = 0;
  EXPECT_FLOAT_EQ(cam.ViewSize(800, 600), 5) << "without a minimum the width follows the screen";
  Engine::Reset();
}

namespace {

// Collects addresses rather than names, so sprites and lines can be compared in one list and each
// entry is checked by identity.
std::vector<const engine::Component*> Listed() {
  std::vector<const engine::Component*> out;
  for (const render::DrawRegistry::Entry& e : render::DrawRegistry::Sorted()) out.push_back(e.component);
  return out;
}

}  // namespace

TEST(DrawRegistry, KeepsDrawingOrderAsRenderersComeGoAndChangeOrder) {
  Engine::Reset();
  auto& a = Sprite("a", 0);
  auto& line = GameObject::Create("line").AddComponent<render::LineRenderer>();
  auto& b = Sprite("b", 0);
  auto& top = Sprite("top", 3);
  EXPECT_EQ(Listed(), (std::vector<const Component*>{&a, &line, &b, &top})) << "ties in creation order";

  // Taken after the first listing, which has already put the newcomers in order; the two listings
  // that follow must reuse that result.
  const uint64_t sorts = render::DrawRegistry::sorts();
  Listed();
  Listed();
  EXPECT_EQ(render::DrawRegistry::sorts(), sorts) << "a steady scene is not sorted again";

  // A plain assignment has to be noticed by the next listing. Going to 5 and back to 0 also shows
  // that a tie is settled by creation, not by when the order was last changed.
  a.sortingOrder = 5;
  EXPECT_EQ(Listed(), (std::vector<const Component*>{&line, &b, &top, &a}));
  a.sortingOrder = 0;
  EXPECT_EQ(Listed(), (std::vector<const Component*>{&a, &line, &b, &top})) << "back among its ties by creation";

  auto& back = Sprite("back", -2);
  EXPECT_EQ(Listed().front(), &back) << "a newcomer below the rest goes first";

  b.gameObject().SetActive(false);
  EXPECT_EQ(Listed().size(), 5u) << "switched off stays listed; drawing asks whether it is visible";
  // Two ways to leave the list: "b" goes with its whole object, while for the line only the
  // component is destroyed. A step runs before the list is read again.
  Destroy(&b.gameObject());
  Destroy(&line);
  Engine::Step(0.02f);
  EXPECT_EQ(Listed(), (std::vector<const Component*>{&back, &a, &top}));
  Engine::Reset();
  EXPECT_TRUE(Listed().empty());
}
