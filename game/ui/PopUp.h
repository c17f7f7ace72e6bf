#pragma once
// The base of every popup: fades its panel in and out in unscaled time (so it works while the
// game is paused) and blocks input to what lies beneath while it is shown or fading out.
// Hidden: object off, alpha 0. Open switches the object on and fades in over 0.25 s; Close
// fades out and switches the object off at alpha 0. Open during a fade-out reverses it.
// Scenes build a popup active with alpha 0 (so that it is created at once); its first frame
// switches it off.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

class PopUp : public engine::Component {
 public:
  // The panel's group; taken from (or added to) the popup's object at creation when unset.
  engine::Ref<ui::CanvasGroup> canvasGroup;
  bool isOpen = false;
  // The open and close sounds and the popup's own source; any may be unset. Open and Close only
  // load their clip into the source: whether it plays (for example on being switched on) is up
  // to the scene.
  audio::ClipRef openClip, closeClip;
  engine::Ref<audio::AudioSource> audioSource;
  // Free for subclasses and users (the achievement notice writes them); may be unset.
  engine::Ref<ui::Label> title;
  engine::Ref<ui::Label> description;

  // Shows the popup: object on, input blocked and interactable, fading in; loads openClip.
  virtual void Open();
  // Starts the fade-out, loading closeClip; input stays blocked until it ends.
  virtual void Close();
  // Close without the close sound (the source keeps its clip).
  virtual void CloseWithoutSound();
  // A panel that belongs to its screen for as long as the screen lasts (a heads-up display, a
  // notice) is not a dialog: the back key passes it by, to the popup beneath or the settings.
  bool passesBackKey = false;
  // When set, the back key presses this button (a screen's way out) instead of closing.
  engine::Ref<ui::Button> backButton;
  // What the back key (Escape) does to the popup: presses backButton when set, else Close,
  // unless the popup cancels instead.
  virtual void Back();
  void Update() override;
  void Awake() override;

 protected:
  // Alpha gained or lost per second of real time.
  static constexpr float kFadeRate = 4;
  ui::CanvasGroup* Group();
};
