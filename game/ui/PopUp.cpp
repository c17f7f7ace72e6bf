/*
 * Moves a popup between shown and hidden by one flag: Open and Close set isOpen, and Update steps
 * the alpha towards the matching end each frame. Input is released and the object switched off
 * only once a fade-out reaches zero.
 */
#include "game/ui/PopUp.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void PopUp::Awake() {
  if (canvasGroup) return;
  canvasGroup = gameObject().GetComponent<ui::CanvasGroup>();
  if (!canvasGroup) canvasGroup = &gameObject().AddComponent<ui::CanvasGroup>();
}

ui::CanvasGroup* PopUp::Group() {
  // Fetches the group on demand, so callers work even when Awake has not run yet.
  if (!canvasGroup) Awake();
  return canvasGroup.get();
}

void PopUp::Open() {
  gameObject().SetActive(true);
  ui::CanvasGroup* group = Group();
  group->SetBlocksRaycasts(true);
  group->SetInteractable(true);
  isOpen = true;
  if (audioSource) audioSource->SetClip(openClip);
}

void PopUp::Close() {
  if (audioSource) audioSource->SetClip(closeClip);
  isOpen = false;
}

void PopUp::CloseWithoutSound() { isOpen = false; }

void PopUp::Back() {
  if (ui::Button* button = backButton.get()) {
    button->Click();
    return;
  }
  Close();
}

void PopUp::Update() {
  ui::CanvasGroup* group = Group();
  // At 60 frames a second a step is about 0.067, so a full fade takes about 15 frames.
  const float step = engine::Time::unscaledDeltaTime() * kFadeRate;
  if (isOpen) {
    if (group->alpha() < 1) group->SetAlpha(group->alpha() + step);
    return;
  }
  if (group->alpha() > 0) group->SetAlpha(group->alpha() - step);
  if (group->alpha() <= 0) {
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    gameObject().SetActive(false);
  }
}
