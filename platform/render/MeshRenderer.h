#pragma once
// The renderer of a skeleton's mesh: it sits beside a skeleton animation on the same object and
// carries what the skeleton itself does not know about drawing: a shared material, a property
// block (a recolouring mask, a tint) and the glow effects that decorate it. A skeleton without a
// mesh renderer draws plainly.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace engine {
class GameObject;
}

namespace render {

class MeshRenderer : public engine::Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  // Null draws with the skeleton's own colours.
  SharedMaterial sharedMaterial;

  // Replaces every earlier per-renderer override with `block`'s.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { properties_ = block; }
  const MaterialPropertyBlock& propertyBlock() const { return properties_; }

  // The first live mesh renderer on `object`, or null. A scan of the few dressed figures.
  static const MeshRenderer* On(const engine::GameObject& object);

 private:
  MaterialPropertyBlock properties_;
};

}  // namespace render
