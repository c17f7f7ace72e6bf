#pragma once
// Makes a button answer a tap at once: it dips (a quick squeeze, easing back in real time, so it
// shows while the game is paused too), and while it cannot be pressed it looks dimmed. Sits on
// the button's object; Pressed is one of the button's listeners.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class PressFeedback : public engine::Component {
 public:
  static constexpr float kDip = 0.9f;        // scale at the moment of the press
  static constexpr float kRecovery = 0.15f;  // seconds back to full size
  static constexpr float kDimmed = 0.45f;    // brightness of a button that cannot be pressed

  engine::Ref<ui::Button> button;
  engine::Ref<ui::Image> face;

  void Start() override;
  void Update() override;
  void Pressed();
  // The scale the button is drawn at now (1 at rest).
  float scale() const { return scale_; }

 private:
  engine::Color undimmed_;  // the face's colour before it was dimmed
  bool dimmed_ = false;
  float scale_ = 1;
};
