#include "game/core/ToolManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/BestScoreText.h"
#include "game/modes/SoulsTextSurvival.h"
#include "game/modes/SurvivalManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace {

// Eases `shown` towards `target` and writes it truncated; the extra 0.9 of the targets lets the
// truncated number reach the target itself.
void CountUp(float& shown, float target, const engine::Ref<ui::Label>& label) {
  shown = engine::mathf::Lerp(shown, target, 4 * engine::Time::deltaTime());
  if (label) label->SetText(ToolManager::SetNumberFormat(static_cast<long long>(shown)));
}

}  // namespace

void SoulsTextSurvival::Update() {
  if (!survivalManager) return;
  CountUp(souls, static_cast<float>(survivalManager->soulsGained) + 0.9f, soulText);
}

int BestScoreText::Best() { return SetupManager::socialId ? SetupManager::dailyHighScore : SetupManager::tempHighScore; }

void BestScoreText::Update() { CountUp(score, static_cast<float>(Best()) + 1.0f, soulText); }
