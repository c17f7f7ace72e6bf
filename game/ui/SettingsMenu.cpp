/*
 * Pauses the fight behind a popup and flips the player's settings from it. Open stops the fight's
 * input and the clock, then draws every switch from the stored state; Close undoes both. Each
 * toggle changes the value in its owner, AudioManager or SetupManager, and then redraws its pair
 * from the result, so the popup keeps no copy of its own.
 */
#include "game/ui/SettingsMenu.h"

#include "game/combat/InputManager.h"
#include "game/core/AudioManager.h"
#include "game/core/FadeManager.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {

void ShowPair(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off, bool state) {
  engine::SetActive(on, state);
  engine::SetActive(off, !state);
}

// Does nothing in a scene without an InputManager, so the popup can open there too.
void SetFightInput(bool active) {
  if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(active);
}

// On null the toggles only leave this warning and change nothing.
AudioManager* Audio() {
  AudioManager* audio = AudioManager::instance.get();
  if (!audio) engine::Debug::LogWarning("settings: no audio manager in this scene; the switch stays as it is");
  return audio;
}

}  // namespace

void SettingsMenu::Awake() {
  // This override replaces the base's Awake, so that is called by hand to find or add the canvas
  // group.
  PopUp::Awake();
  current = this;
}

void SettingsMenu::OnDestroy() {
  // A later settings popup may already be current; that one stays in place.
  if (current.get() == this) current = nullptr;
  // Gone with its scene while open: nothing else could resume the game.
  if (isOpen) engine::Time::SetPaused(false);
}

void SettingsMenu::Open() {
  PopUp::Open();
  SetFightInput(false);
  engine::Time::SetPaused(true);
  ShowSwitches();
}

void SettingsMenu::Close() {
  // Only starts the fade-out; the fight's input and the clock come back at once, while the panel
  // goes on fading in unscaled time.
  PopUp::Close();
  SetFightInput(true);
  engine::Time::SetPaused(false);
}

void SettingsMenu::ShowSwitches() {
  const AudioManager* audio = AudioManager::instance.get();
  // Without an audio manager, sound and music are both drawn as on.
  ShowPair(SoundOn, SoundOff, audio ? audio->soundOn : true);
  ShowPair(MusicOn, MusicOff, audio ? audio->musicOn : true);
  ShowPair(rangeMarkersOn, rangeMarkersOff, SetupManager::isRangeMarkersOn);
  ShowPair(bloodOn, bloodOff, SetupManager::isBloodRed);
  ShowPair(colorBlindOn, colorBlindOff, SetupManager::isColorBlindMode);
  ShowPair(reducedFlashOn, reducedFlashOff, SetupManager::isReducedFlash);
  ShowPair(fullScreenOn, fullScreenOff, SetupManager::isFullScreen);
}

void SettingsMenu::toggleSound() {
  if (AudioManager* audio = Audio()) ShowPair(SoundOn, SoundOff, audio->toggleSound());
}

void SettingsMenu::toggleMusic() {
  if (AudioManager* audio = Audio()) ShowPair(MusicOn, MusicOff, audio->toggleMusic());
}

void SettingsMenu::toggleRangeMarkers() {
  SetupManager::ToggleRangeMarkers();
  ShowPair(rangeMarkersOn, rangeMarkersOff, SetupManager::isRangeMarkersOn);
}

void SettingsMenu::toggleBlood() {
  SetupManager::ToggleBlood();
  ShowPair(bloodOn, bloodOff, SetupManager::isBloodRed);
}

void SettingsMenu::toggleColorBlindMode() {
  SetupManager::ToggleColorBlindMode();
  ShowPair(colorBlindOn, colorBlindOff, SetupManager::isColorBlindMode);
}

void SettingsMenu::toggleReducedFlash() {
  SetupManager::ToggleReducedFlash();
  // Switched on while a slow motion holds the screen dark: clear it now, not when the move ends.
  if (FadeManager* fade = FadeManager::instance.get(); fade && SetupManager::isReducedFlash) fade->FadeOut(0);
  ShowPair(reducedFlashOn, reducedFlashOff, SetupManager::isReducedFlash);
}

void SettingsMenu::toggleFullScreen() {
  SetupManager::ToggleFullScreen();
  ShowPair(fullScreenOn, fullScreenOff, SetupManager::isFullScreen);
}
