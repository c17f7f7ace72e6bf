#pragma once
// The opening scene's one task: hand over to the main menu at once, without the loading screen.
#include "platform/engine/Component.h"

class OpeningSceneManager : public engine::Component {
 public:
  void Start() override;
};
