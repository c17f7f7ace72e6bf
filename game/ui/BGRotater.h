#pragma once
// A slowly drifting backdrop: three units either way over about nineteen seconds of game time,
// kept far back at depth 100.
#include "platform/engine/Component.h"

class BGRotater : public engine::Component {
 public:
  void Update() override;
};
