#pragma once
// Turns new touches into "OnInput" moves: right half 1, left half -1, at most one of each per
// frame. The top-right corner belongs to the settings button and swallows the frame's touches.
// Switching this component's object off is the fight's input switch.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class InputManager : public engine::Component {
 public:
  static inline engine::Ref<InputManager> instance;

  float width = 0, height = 0;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};
