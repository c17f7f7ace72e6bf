/*
 * Presses a button by path or by point and tells how it went; both functions note the click with
 * the recorder first.
 */
#include "game/replay/ButtonPress.h"

#include "game/replay/ReplayRecorder.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

PressResult PressButton(const std::string& path) {
  // Noted before the lookup, so a press that finds no button is noted too.
  ReplayRecorder::NoteClick(path);
  engine::Ref<engine::GameObject> target = engine::GameObject::Find(path);
  ui::Button* button = target ? target->GetComponent<ui::Button>() : nullptr;
  if (!button) return PressResult::NoButton;
  return button->Click() ? PressResult::Pressed : PressResult::NotPressable;
}

PressResult PressButtonAt(engine::Vec2 position) {
  ReplayRecorder::NoteClickAt(position);
  // A failed click comes back as NoButton, whatever made it fail.
  return ui::EventSystem::ClickAt(position) ? PressResult::Pressed : PressResult::NoButton;
}
