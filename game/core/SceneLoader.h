#pragma once
// The loading screen: every change of scene after the opening goes through it. LoadScene fades a
// full-screen overlay in over unscaled time, switches the scene in the first fully opaque frame,
// saves the souls, waits 0.5 s and fades the overlay out again. The first loader created survives
// scene loads; a later copy destroys its parent object (the duplicate loading screen).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneLoader : public engine::Component {
 public:
  static inline engine::Ref<SceneLoader> instance;

  bool fading = false;
  bool loadCalled = false;
  int sceneNo = 0;  // build index being loaded or last loaded
  bool loadEnded = false;

  // Starts loading build index `sceneNo` + 1 (0 main menu, 1 items, 2 survival, 3 duel, 4 packs,
  // 5 leaderboards).
  void LoadScene(int sceneNo);
  // Loads through the loader when one exists, else switches at the end of the frame (tests and
  // scenes started on their own); `sceneNo` as for LoadScene.
  static void Load(int sceneNo);
};
