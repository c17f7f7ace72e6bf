/*
 * Plays the panel's animations, the opening one after a delay: Open schedules OpenNow by name, so
 * the string registered in the constructor must match the one passed to Invoke.
 */
#include "game/ui/MenuPanel.h"

#include "platform/engine/GameObject.h"

MenuPanel::MenuPanel() { RegisterHandler("OpenNow", &MenuPanel::OpenNow); }

void MenuPanel::Awake() {
  if (!animator) animator = gameObject().GetComponent<ui::Animator>();
}

void MenuPanel::Close() {
  isOpen = false;
  if (animator) animator->Play("Close");
}

void MenuPanel::Open() { Invoke("OpenNow", kOpenDelay); }

void MenuPanel::OpenNow() {
  isOpen = true;
  if (animator) animator->Play("Open");
}
