/*
 * Computes the backdrop's place afresh from the game clock at each update, so no error builds up.
 */
#include "game/ui/BGRotater.h"

#include "platform/engine/PortableMath.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void BGRotater::Update() {
  const float t = engine::Time::time();
  transform().SetPosition({3 * engine::portable::Sin(t / 3), 0, 0});
  // SetPosition has just put the world z at 0, so the local depth has to be set after it.
  engine::Vec3 local = transform().localPosition();
  local.z = 100;
  transform().SetLocalPosition(local);
}
