/*
 * Eases a float towards the wallet's souls in game time and displays its whole part.
 */
#include "game/ui/SoulsText.h"

#include "game/core/ToolManager.h"
#include "game/data/EconomyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

float SoulsText::Roll(float shown, int amount, float dt) {
  // From 0 towards 100 with dt 0.05, the result is 0.2 × 100.9 = 20.18, displayed as 20.
  return engine::mathf::Lerp(shown, static_cast<float>(amount) + 0.9f, dt * 4);
}

void SoulsText::Start() { soulText = gameObject().GetComponent<ui::Label>(); }

void SoulsText::Update() {
  souls = Roll(souls, EconomyManager::GetInstance().souls, engine::Time::deltaTime());
  if (soulText) soulText->SetText(ToolManager::SetNumberFormat(static_cast<long long>(souls)));
}
