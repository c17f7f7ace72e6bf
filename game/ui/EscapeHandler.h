#pragma once
// The Escape key (a phone's back key) and the application pause, in every scene: Escape takes
// the topmost open popup back (PopUp::Back), or else opens the scene's settings; a pause opens the settings. Neither
// does anything while the loading screen is changing scenes, nor when the scene's settings
// component is disabled. F11 switches full screen (the saved setting) in any scene, at any time.
#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"

class EscapeHandler : public engine::Component {
 public:
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // What one press does now; returns whether it did anything.
  static bool Press();
  // The open popup drawn over every other open one, or nullptr; panels that pass the back key
  // by (PopUp::passesBackKey) do not count.
  static PopUp* TopmostOpenPopup();
  // Opens the scene's settings when they exist, are enabled and are not open yet.
  static bool OpenSettings();
  // Flips the full-screen setting, and the open settings popup's switch with it.
  static void ToggleFullScreen();
};
