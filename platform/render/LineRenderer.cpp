/*
 * Stores a line's points, with index checks on access, and keeps the object listed in two
 * registries from construction to destruction.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/render/DrawRegistry.h"

namespace render {
namespace {

// A function-local static is built on first use, so a renderer constructed during static
// initialisation still finds the list ready.
std::vector<LineRenderer*>& Registry() {
  static std::vector<LineRenderer*> renderers;
  return renderers;
}

}  // namespace

LineRenderer::LineRenderer() {
  Registry().push_back(this);
  DrawRegistry::Add(this, DrawRegistry::Kind::Line, &sortingOrder);
}

LineRenderer::~LineRenderer() {
  std::erase(Registry(), this);
  DrawRegistry::Remove(this);
}

// A negative count becomes 0, because the cast would otherwise turn it into a huge size. Shrinking
// drops points from the end.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, engine::Vec3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

engine::Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : engine::Vec3{};
}

bool LineRenderer::visible() const { return isActiveAndEnabled() && positions_.size() >= 2; }

const std::vector<LineRenderer*>& LineRenderer::All() { return Registry(); }

}  // namespace render
