#pragma once
// Templates: functions that build an object tree and return its root. Instantiate places the root.
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

using Template = std::function<GameObject&(Transform* parent)>;

// Builds the template under `parent` (or at the root) and places its root at the world `position`.
inline GameObject& Instantiate(const Template& t, Vec3 position, Transform* parent = nullptr) {
  GameObject& root = t(parent);
  root.transform().SetPosition(position);
  return root;
}

}  // namespace engine
