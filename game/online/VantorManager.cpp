#include "game/online/VantorManager.h"

#include "platform/engine/GameObject.h"

void VantorManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void VantorManager::Show() {}
void VantorManager::Hide() {}
