/*
 * When its object is destroyed, drops that object's registrations if a bus still exists.
 */
#include "game/core/ObserverRemover.h"

#include "game/core/ObserverCenter.h"
#include "platform/engine/GameObject.h"

void ObserverRemover::OnDestroy() {
  if (ObserverCenter* bus = ObserverCenter::Existing()) bus->RemoveObserver(gameObject());
}
