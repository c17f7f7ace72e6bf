/*
 * Turns the registry's sorted entries into this frame's drawables, then optionally regroups them
 * into batches. CollectDrawables comes first and leaves picture and box unset; the renderer has to
 * fill those for sprites before GroupByPicture, which handles one run of equal sorting order at a
 * time.
 */
#include "platform/backend/sdl/DrawOrder.h"

#include <algorithm>
#include <limits>

#include "platform/render/DrawRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WeaponTrail.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace backend::sdl {
namespace {

using Kind = render::DrawRegistry::Kind;

// Each cast relies on kind naming the component's real type. Skipped entries take no sequence
// number, so the numbers stay dense and follow the registry's order.
void Add(const render::DrawRegistry::Entry& e, std::vector<Drawable>& out) {
  Drawable d;
  d.sortingOrder = e.sortedOrder;
  switch (e.kind) {
    case Kind::Sprite: {
      const auto* s = static_cast<const render::SpriteRenderer*>(e.component);
      if (!s->visible()) return;
      d.sprite = s;
      break;
    }
    case Kind::Skeleton: {
      const auto* a = static_cast<const skeleton::SkeletonAnimation*>(e.component);
      if (!a->valid() || !a->isActiveAndEnabled()) return;
      d.skeleton = a;
      break;
    }
    case Kind::Line: {
      const auto* l = static_cast<const render::LineRenderer*>(e.component);
      if (!l->visible()) return;
      d.line = l;
      break;
    }
    case Kind::Trail: {
      const auto* t = static_cast<const render::WeaponTrail*>(e.component);
      if (!t->visible()) return;
      d.trail = t;
      break;
    }
  }
  d.sequence = static_cast<int>(out.size());
  out.push_back(d);
}

// Groups the run [first, last) of one sorting order.
void GroupRun(std::vector<Drawable>::iterator first, std::vector<Drawable>::iterator last,
              std::vector<PictureGroup>& groups) {
  constexpr float kAll = std::numeric_limits<float>::max();
  groups.clear();
  for (auto it = first; it != last; ++it) {
    Drawable& d = *it;
    if (!d.sprite) {
      // Nothing moves across a skeleton, line or trail: their extent is not known yet.
      d.group = static_cast<int>(groups.size());
      groups.push_back({nullptr, {-kAll, -kAll, kAll, kAll}});
      continue;
    }
    int join = -1;
    // Searches from the newest group backwards, so a sprite passes only groups it doesn't overlap.
    // With pictures A, B, A, the third joins group 0 and gives A, A, B; if it overlaps B, the
    // search stops and it opens group 2.
    for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
      if (groups[g].picture == d.picture && d.picture) {
        join = g;
        break;
      }
      if (groups[g].box.Overlaps(d.box) || !groups[g].picture) break;
    }
    if (join < 0) {
      join = static_cast<int>(groups.size());
      groups.push_back({d.picture, d.box});
    } else {
      // The box becomes the union of its members, so it may block a sprite that touches none of
      // them, but never misses an overlap.
      groups[join].box.Grow(d.box);
    }
    d.group = join;
  }
  // std::sort isn't stable; the sequence tie-break keeps overlapping members of one group in their
  // original order.
  std::sort(first, last, [](const Drawable& a, const Drawable& b) {
    return a.group != b.group ? a.group < b.group : a.sequence < b.sequence;
  });
}

}  // namespace

std::vector<Drawable> CollectDrawables() {
  std::vector<Drawable> out;
  CollectDrawables(out);
  return out;
}

void CollectDrawables(std::vector<Drawable>& out) {
  out.clear();
  for (const render::DrawRegistry::Entry& e : render::DrawRegistry::Sorted()) Add(e, out);
}

void GroupByPicture(std::vector<Drawable>& drawables, std::vector<PictureGroup>& groups) {
  auto first = drawables.begin();
  while (first != drawables.end()) {
    auto last = std::find_if(first, drawables.end(), [&](const Drawable& d) { return d.sortingOrder != first->sortingOrder; });
    // A run of one keeps its default group 0. Group numbers restart in each run.
    if (last - first > 1) GroupRun(first, last, groups);
    first = last;
  }
}

}  // namespace backend::sdl
