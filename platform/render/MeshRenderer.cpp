/*
 * Finds an object's mesh renderer by scanning a list in creation order, which constructors extend
 * and destructors shrink.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace render {
namespace {

std::vector<MeshRenderer*>& Registry() {
  static std::vector<MeshRenderer*> renderers;
  return renderers;
}

}  // namespace

MeshRenderer::MeshRenderer() { Registry().push_back(this); }

MeshRenderer::~MeshRenderer() { std::erase(Registry(), this); }

// Objects are matched by address, and a disabled renderer is returned too.
const MeshRenderer* MeshRenderer::On(const engine::GameObject& object) {
  for (const MeshRenderer* r : Registry())
    if (&r->gameObject() == &object) return r;
  return nullptr;
}

}  // namespace render
