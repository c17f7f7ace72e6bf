/*
 * Measures the active children in a first pass and places them from the left in a second.
 */
#include "game/ui/CenteredRow.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiRect.h"

void CenteredRow::LateUpdate() {
  std::vector<ui::UiRect*> shown;
  float total = 0;
  for (engine::Transform* child : transform().children()) {
    ui::UiRect* rect = child->gameObject().GetComponent<ui::UiRect>();
    if (!rect || !child->gameObject().activeSelf()) continue;
    total += rect->sizeDelta.x + (shown.empty() ? 0 : gap);
    shown.push_back(rect);
  }
  // Widths 100 and 60 with a gap of 10 total 170, so x starts at -85 and the centres fall at -35
  // and 55.
  float x = -total / 2;
  for (ui::UiRect* rect : shown) {
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition.x = x + rect->sizeDelta.x / 2;
    x += rect->sizeDelta.x + gap;
  }
}
