#include "platform/ui/InterfaceLayout.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiRect.h"

namespace ui {
namespace {

using engine::GameObject;

// What the canvas groups on the way down have decided so far.
struct Inherited {
  float alpha = 1;
  bool interactable = true;
  bool raycastable = true;
};

Inherited Apply(Inherited in, const GameObject& object, bool* blocks = nullptr) {
  for (const auto& c : object.components()) {
    const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
    if (!group || !group->enabled()) continue;
    in.alpha *= group->alpha();
    in.interactable = in.interactable && group->interactable();
    in.raycastable = in.raycastable && group->blocksRaycasts();
    if (blocks && group->blocksRaycasts()) *blocks = true;
  }
  return in;
}

const Canvas* CanvasOn(const GameObject& object) {
  const Canvas* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->enabled() ? canvas : nullptr;
}

LayoutFrame FrameOf(const GameObject& object, const LayoutFrame& parent) {
  static const RectLayout kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
  const UiRect* own = object.GetComponent<UiRect>();
  const engine::Vec3 s = object.transform().localScale();
  return Place(parent, own ? static_cast<const RectLayout&>(*own) : kFill, {s.x, s.y});
}

LayoutFrame ScreenFrame(const Canvas& canvas, int width, int height) {
  const float scale = canvas.ScaleFactor(width, height);
  return {{0, 0, static_cast<float>(width), static_cast<float>(height)}, {scale, scale}};
}

Inherited FromAbove(const GameObject& object) {
  Inherited state;
  for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) state = Apply(state, t->gameObject());
  return state;
}

void Walk(GameObject& object, const LayoutFrame& frame, Inherited state, std::vector<LaidOutElement>& out) {
  bool blocks = false;
  state = Apply(state, object, &blocks);
  out.push_back({&object, frame.rect, frame.unitsToPixels, state.alpha, state.interactable, state.raycastable, blocks});
  for (engine::Transform* child : object.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.activeSelf() && !c.destroyPending()) Walk(c, FrameOf(c, frame), state, out);
  }
}

struct Root {
  GameObject* object;
  const Canvas* canvas;
};

void FindCanvases(GameObject& object, std::vector<Root>& out) {
  if (!object.activeInHierarchy() || object.destroyPending()) return;
  if (const Canvas* canvas = CanvasOn(object)) {
    out.push_back({&object, canvas});
    return;
  }
  for (engine::Transform* child : object.transform().children()) FindCanvases(child->gameObject(), out);
}

}  // namespace

std::vector<LaidOutElement> LayOutInterface(int width, int height) {
  std::vector<Root> roots;
  for (GameObject* root : engine::Engine::RootObjects()) FindCanvases(*root, roots);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
  std::vector<LaidOutElement> out;
  for (const Root& r : roots) Walk(*r.object, ScreenFrame(*r.canvas, width, height), FromAbove(*r.object), out);
  return out;
}

std::optional<Rect> ScreenRectOf(const GameObject& object, int width, int height) {
  // The outermost canvas is the root; the objects from it down to `object` place the rectangle.
  std::vector<const GameObject*> chain;
  const Canvas* root = nullptr;
  size_t rootIndex = 0;
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (const Canvas* c = CanvasOn(t->gameObject())) {
      root = c;
      rootIndex = chain.size() - 1;
    }
  }
  if (!root) return std::nullopt;
  LayoutFrame frame = ScreenFrame(*root, width, height);
  for (size_t i = rootIndex; i-- > 0;) frame = FrameOf(*chain[i], frame);
  return frame.rect;
}

}  // namespace ui
