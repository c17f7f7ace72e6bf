#pragma once
// The base of every popup: fades its panel in and out in unscaled time (so it works while the
// game is paused) and blocks input to what lies beneath while it is shown or fading out.
// Hidden: object off, alpha 0. Open switches the object on and fades in over 0.25 s; Close
// fades out and switches the object off at alpha 0. Open during a fade-out reverses it.
// Scenes build a popup active with alpha 0 (so that it is created at once); its first frame
// switches it off.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

class PopUp : public engine::Component {
 public:
  // The panel's group; taken from (or added to) the popup's object at creation when unset.
  engine::Ref<ui::CanvasGroup> canvasGroup;
  bool isOpen = false;
  // Free for subclasses and users (the achievement notice writes them); may be unset.
  engine::Ref<ui::Label> title;
  engine::Ref<ui::Label> description;

  // Shows the popup: object on, input blocked and interactable, fading in.
  virtual void Open();
  // Starts the fade-out; input stays blocked until it ends.
  virtual void Close();
  // Close without the close sound.
  virtual void CloseWithoutSound();
  void Update() override;
  void Awake() override;

 protected:
  // Alpha gained or lost per second of real time.
  static constexpr float kFadeRate = 4;
  ui::CanvasGroup* Group();
};
