#pragma once
// The once-per-process pattern of long-lived managers, for their Awake: the first copy becomes
// `instance` and `keep` (its object, or the tree it heads) survives scene loads; a later copy,
// brought by the next scene that holds one, destroys its `keep` and must then do nothing more.
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {

// True when `self` is (or has just become) the one instance.
template <class T>
bool ClaimSingleInstance(Ref<T>& instance, T& self, GameObject& keep) {
  if (instance && instance.get() != &self) {
    Destroy(&keep);
    return false;
  }
  instance = &self;
  keep.DontDestroyOnLoad();
  return true;
}

}  // namespace engine
