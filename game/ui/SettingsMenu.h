#pragma once
// The settings popup: sound, music, range markers and blood, then colour-blind mode, reduced flash
// and full screen, each saved the moment it is switched.
// While it is open the game is paused (the clock's pause, which nothing else lifts) and the fight
// takes no taps.
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SettingsMenu : public PopUp {
 public:
  // The scene's settings popup, set when it is built; Escape and the application pause open it
  // while this component is enabled (a scene may disable it, as the fight does after a death).
  static inline engine::Ref<SettingsMenu> current;

  // Of each pair exactly one is shown: the one that says how the switch stands.
  engine::Ref<engine::GameObject> SoundOn, SoundOff, MusicOn, MusicOff;
  engine::Ref<engine::GameObject> rangeMarkersOn, rangeMarkersOff, bloodOn, bloodOff;
  engine::Ref<engine::GameObject> colorBlindOn, colorBlindOff, reducedFlashOn, reducedFlashOff;
  engine::Ref<engine::GameObject> fullScreenOn, fullScreenOff;
  engine::Ref<ui::Label> sound, music, rangeMarkers, blood, colorBlind, reducedFlash, fullScreen;

  void Awake() override;
  void OnDestroy() override;
  // Opens, switches the fight's input off and pauses the game; shows every switch as it stands.
  void Open() override;
  // Closes, switches the fight's input on again and resumes at the scale the game has set
  // meanwhile (a tutorial's hold stays held, slow motion stays slow).
  void Close() override;

  void toggleSound();
  void toggleMusic();
  void toggleRangeMarkers();
  void toggleBlood();
  void toggleColorBlindMode();
  void toggleReducedFlash();
  void toggleFullScreen();

  // Shows every switch as it stands (also after F11 changed one while the popup is open).
  void ShowSwitches();
};
