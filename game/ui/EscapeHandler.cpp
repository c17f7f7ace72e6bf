/*
 * Turns key presses and the application pause into popup actions. Press tries the topmost open
 * popup first and falls back to the settings, while a pause goes straight to OpenSettings.
 */
#include "game/ui/EscapeHandler.h"

#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/ui/SettingsMenu.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/InterfaceLayout.h"

PopUp* EscapeHandler::TopmostOpenPopup() {
  const auto elements = ui::LayOutInterface(engine::Screen::width(), engine::Screen::height());
  // The elements come in drawing order, so walking from the end meets the popup drawn on top
  // first.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    PopUp* popup = it->object->GetComponent<PopUp>();
    if (popup && popup->enabled() && popup->isOpen && !popup->passesBackKey) return popup;
  }
  return nullptr;
}

bool EscapeHandler::OpenSettings() {
  SettingsMenu* settings = SettingsMenu::current.get();
  // Settings that are already open give false, so Press can tell its caller that nothing happened.
  if (!settings || !settings->enabled() || settings->isOpen) return false;
  settings->Open();
  return true;
}

bool EscapeHandler::Press() {
  if (SceneLoader::Busy()) return false;
  if (PopUp* top = TopmostOpenPopup()) {
    top->Back();
    return true;
  }
  return OpenSettings();
}

void EscapeHandler::Update() {
  if (input::Input::GetKeyDown("Escape") || input::Input::GetKeyDown("AC Back")) Press();
  if (input::Input::GetKeyDown("F11")) ToggleFullScreen();
}

void EscapeHandler::ToggleFullScreen() {
  SetupManager::ToggleFullScreen();
  if (SettingsMenu* settings = SettingsMenu::current.get()) settings->ShowSwitches();
}

void EscapeHandler::OnApplicationPause(bool paused) {
  // Only the start of a pause counts; on return the settings stay as they are.
  if (paused && !SceneLoader::Busy()) OpenSettings();
}
