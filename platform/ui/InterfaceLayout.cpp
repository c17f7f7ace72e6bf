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

const RectLayout& LayoutOf(const GameObject& object) {
  static const RectLayout kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
  const UiRect* own = object.GetComponent<UiRect>();
  return own ? static_cast<const RectLayout&>(*own) : kFill;
}

LayoutFrame FrameOf(const GameObject& object, const LayoutFrame& parent) {
  const engine::Vec3 s = object.transform().localScale();
  return Place(parent, LayoutOf(object), {s.x, s.y});
}

// The object's turn, below `above`: its rotation about its pivot.
Turn TurnOf(const GameObject& object, const LayoutFrame& frame, const Turn& above) {
  const float degrees = object.transform().localRotation();
  if (degrees == 0) return above;
  const engine::Vec2 pivot = LayoutOf(object).pivot;
  const Rect& r = frame.rect;
  return above.Then(degrees, {r.x + pivot.x * r.width, r.y + pivot.y * r.height});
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

// A canvas at the root stands on the screen unturned.
void Walk(GameObject& object, const LayoutFrame& frame, const Turn& turn, Inherited state,
          std::vector<LaidOutElement>& out) {
  bool blocks = false;
  state = Apply(state, object, &blocks);
  out.push_back({&object, frame.rect, frame.unitsToPixels, state.alpha, state.interactable, state.raycastable, blocks,
                 turn});
  for (engine::Transform* child : object.transform().children()) {
    GameObject& c = child->gameObject();
    if (!c.activeSelf() || c.destroyPending()) continue;
    const LayoutFrame childFrame = FrameOf(c, frame);
    Walk(c, childFrame, TurnOf(c, childFrame, turn), state, out);
  }
}

struct Root {
  GameObject* object;
  const Canvas* canvas;
  size_t path = 0, depth = 0;  // where its hierarchy path starts in the paths, and its length
};

// Whether `canvas` is where a walk from the roots down would stop: on an object alive and active
// all the way up, it is the canvas found there, and no object above it holds an enabled one.
bool IsRootCanvas(const Canvas& canvas) {
  const GameObject& object = canvas.gameObject();
  if (!object.activeInHierarchy() || CanvasOn(object) != &canvas) return false;
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    if (t->gameObject().destroyPending()) return false;
    if (t != &object.transform() && CanvasOn(t->gameObject())) return false;
  }
  return true;
}

// Appends the object's place in the hierarchy to `paths`: its root's position among `roots`,
// then its index among its siblings at each level down. Hierarchy order is the order of these.
void AppendPath(const GameObject& object, const std::vector<GameObject*>& roots, std::vector<size_t>& paths) {
  const size_t first = paths.size();
  const engine::Transform* t = &object.transform();
  for (; t->parent(); t = t->parent()) {
    const auto& siblings = t->parent()->children();
    paths.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
  }
  paths.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
  std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end());
}

}  // namespace

std::vector<LaidOutElement> LayOutInterface(int width, int height) {
  std::vector<LaidOutElement> out;
  LayOutInterface(width, height, out);
  return out;
}

void LayOutInterface(int width, int height, std::vector<LaidOutElement>& out) {
  // Kept between calls, so laying out a steady interface allocates nothing.
  thread_local std::vector<GameObject*> objects;
  thread_local std::vector<size_t> paths;
  thread_local std::vector<Root> roots;
  // The canvases are found from their own list rather than by walking every object: a fight's
  // crowd of figures holds none.
  roots.clear();
  for (const Canvas* canvas : Canvas::All())
    if (IsRootCanvas(*canvas)) roots.push_back({&canvas->gameObject(), canvas});
  if (roots.size() > 1) {
    engine::Engine::RootObjects(objects);
    paths.clear();
    for (Root& r : roots) {
      r.path = paths.size();
      AppendPath(*r.object, objects, paths);
      r.depth = paths.size() - r.path;
    }
    auto before = [](const Root& a, const Root& b) {
      if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
      return std::lexicographical_compare(paths.begin() + static_cast<std::ptrdiff_t>(a.path),
                                          paths.begin() + static_cast<std::ptrdiff_t>(a.path + a.depth),
                                          paths.begin() + static_cast<std::ptrdiff_t>(b.path),
                                          paths.begin() + static_cast<std::ptrdiff_t>(b.path + b.depth));
    };
    // Insertion sort allocates nothing, and there are only a few canvases.
    for (size_t i = 1; i < roots.size(); ++i)
      for (size_t j = i; j > 0 && before(roots[j], roots[j - 1]); --j) std::swap(roots[j], roots[j - 1]);
  }
  out.clear();
  for (const Root& r : roots) Walk(*r.object, ScreenFrame(*r.canvas, width, height), Turn{}, FromAbove(*r.object), out);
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
