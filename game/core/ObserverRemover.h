#pragma once
// Attached by the bus to every registered object, so that its registrations go with it.
#include "platform/engine/Component.h"

class ObserverRemover : public engine::Component {
 public:
  void OnDestroy() override;
};
