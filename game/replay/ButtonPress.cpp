/*
 * Presses a button found by path or by raycast. The press is noted for the replay, the button
 * looked up, pressAllowed asked if set, and Click decides last.
 */
#include "game/replay/ButtonPress.h"

#include "game/replay/ReplayRecorder.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

PressResult PressButton(const std::string& path) {
  // Noted before the lookup, so a press that finds no button or is refused is passed on too.
  ReplayRecorder::NoteClick(path);
  engine::Ref<engine::GameObject> target = engine::GameObject::Find(path);
  ui::Button* button = target ? target->GetComponent<ui::Button>() : nullptr;
  if (!button) return PressResult::NoButton;
  if (pressAllowed && !pressAllowed(*button)) return PressResult::NotPressable;
  return button->Click() ? PressResult::Pressed : PressResult::NotPressable;
}

PressResult PressButtonAt(engine::Vec2 position) {
  ReplayRecorder::NoteClickAt(position);
  ui::Button* button = ui::EventSystem::Raycast(position).button.get();
  if (!button) return PressResult::NoButton;
  if (pressAllowed && !pressAllowed(*button)) return PressResult::NotPressable;
  return button->Click() ? PressResult::Pressed : PressResult::NoButton;
}
