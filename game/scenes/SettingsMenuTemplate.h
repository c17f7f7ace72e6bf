#pragma once
// The settings popup as scene data: "SettingsMenu" with its switches ("SoundButton",
// "MusicButton", "RangeMarkersButton", "BloodButton", "ColorBlindButton", "ReducedFlashButton",
// "FullScreenButton") and "CloseButton".
#include "game/ui/SettingsMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Builds the popup (hidden) under `canvas`, a canvas object or an element of one, and makes it
// the scene's settings (SettingsMenu::current). Returns it.
engine::Ref<SettingsMenu> BuildSettingsMenu(engine::GameObject& canvas);
