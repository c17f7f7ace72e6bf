/*
 * Draws the number once and writes it to the label on its own object, if there is one.
 */
#include "game/ui/RandomText.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/ui/Label.h"

void RandomText::Start() {
  if (auto* label = gameObject().GetComponent<ui::Label>()) label->SetText(std::to_string(engine::Random::Range(min, max)));
}
