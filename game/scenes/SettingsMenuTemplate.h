#pragma once
// The settings popup as scene content, built under a screen's canvas.
#include "game/ui/SettingsMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Builds the settings popup (hidden) under `canvas` and makes it SettingsMenu::current.
engine::Ref<SettingsMenu> BuildSettingsMenu(engine::GameObject& canvas);
