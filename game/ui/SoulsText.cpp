/*
 * Eases the displayed souls towards the wallet's amount once a frame.
 */
#include "game/ui/SoulsText.h"

#include <algorithm>

#include "game/core/ToolManager.h"
#include "game/data/EconomyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

double SoulsText::Roll(double shown, int amount, float dt) {
  const double target = static_cast<double>(amount) + 0.9;
  // From 0 towards 100, a 0.05 s frame gives t = 0.2 and returns 20.18; the clamp makes frames of
  // 0.25 s or longer land on the target instead of passing it.
  const double t = std::clamp(static_cast<double>(dt) * 4, 0.0, 1.0);
  return shown + (target - shown) * t;
}

void SoulsText::Start() { soulText = gameObject().GetComponent<ui::Label>(); }

void SoulsText::Update() {
  souls = Roll(souls, EconomyManager::GetInstance().souls, engine::Time::deltaTime());
  if (soulText) soulText->SetText(ToolManager::SetNumberFormat(static_cast<long long>(souls)));
}
