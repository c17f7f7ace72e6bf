#include "game/online/VantorManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SingleInstance.h"

void VantorManager::Awake() {
  engine::ClaimSingleInstance(instance, *this, gameObject());
}

void VantorManager::Show() {}
void VantorManager::Hide() {}
