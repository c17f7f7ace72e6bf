#pragma once
// The loading screen: every change of scene after the opening goes through it. LoadScene fades a
// full-screen overlay in over unscaled time, switches the scene in the first fully opaque frame,
// saves the souls, waits 0.5 s and fades the overlay out again. The first loader created survives
// scene loads; a later copy destroys its parent object (the duplicate loading screen).
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

class BackgroundPicker;
class PingPongEffect;

class SceneLoader : public engine::Component {
 public:
  static inline engine::Ref<SceneLoader> instance;

  static constexpr float kFadeInRate = 2.5f;   // alpha per second of real time: 0.4 s to opaque
  static constexpr float kFadeOutRate = 5.0f;  // 0.2 s back to clear
  static constexpr float kSettleSeconds = 0.5f;

  // While it answers true an opaque loading screen waits before switching (an advert is still
  // on the screen: the next scene must not start beneath it). Unset: no wait.
  static inline std::function<bool()> holdSwitch;

  bool fading = false;
  bool loadCalled = false;
  int sceneNo = 0;  // build index being loaded or last loaded
  bool loadEnded = false;

  // The loading screen's parts; set by the scene before the object becomes active.
  engine::Ref<ui::CanvasGroup> cg;
  engine::Ref<BackgroundPicker> bgPicker;
  engine::Ref<ui::Label> loadingText;
  engine::Ref<PingPongEffect> pingPongEffect;

  SceneLoader();
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Starts loading build index `sceneNo` + 1 (0 main menu, 1 items, 2 survival, 3 duel, 4 packs,
  // 5 leaderboards). A request while another load is under way is refused with a log line: the
  // first one wins, so a double tap cannot restart the fade or load twice.
  void LoadScene(int sceneNo);
  // The post-load wait is over: closes the loading screen.
  void LoadEnded();
  // After LoadEnded: lets input through again and starts the fade-out.
  void Close();
  // Loads through the loader when one exists, else switches at the end of the frame (tests and
  // scenes started on their own); `sceneNo` as for LoadScene.
  static void Load(int sceneNo);
  // Whether a load is fading in, switching or settling: the screen beneath takes no input then.
  static bool Busy();

 private:
  void Switch();
};
