/*
 * Tracks live sprite renderers in creation order and derives the drawing order from that list on
 * request.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/render/DrawRegistry.h"

namespace render {
namespace {

std::vector<SpriteRenderer*>& Registry() {
  static std::vector<SpriteRenderer*> renderers;
  return renderers;
}

}  // namespace

SpriteRenderer::SpriteRenderer() {
  Registry().push_back(this);
  DrawRegistry::Add(this, DrawRegistry::Kind::Sprite, &sortingOrder);
}

SpriteRenderer::~SpriteRenderer() {
  std::erase(Registry(), this);
  DrawRegistry::Remove(this);
}

bool SpriteRenderer::visible() const { return isActiveAndEnabled() && !sprite.empty() && color.a > 0; }

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Registry(); }

// Each call builds a new vector of borrowed pointers, so a list kept from earlier may name a
// renderer destroyed since.
std::vector<const SpriteRenderer*> SpriteRenderer::DrawList() {
  std::vector<const SpriteRenderer*> out;
  for (const SpriteRenderer* r : Registry()) {
    if (r->visible()) out.push_back(r);
  }
  // The stable sort keeps creation order among equals: A, B, C with orders 1, 0, 1 come out as B,
  // A, C.
  std::stable_sort(out.begin(), out.end(),
                   [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace render
