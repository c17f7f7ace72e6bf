/*
 * Turns the fighter's absolute ready times into gauge fills each frame, reading
 * CharacterController without changing it; once the fighter is dead the gauges stay as they are.
 */
#include "game/combat/CooldownTimer.h"

#include "game/combat/CharacterController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void CooldownTimer::Update() {
  const CharacterController* p = CharacterController::player.get();
  if (!p || p->state == CharacterController::States::Dead) return;
  const float now = engine::Time::time();
  if (type == 1) {
    if (CharacterController::WeaponStat(3) <= 0) {
      gameObject().SetActive(false);
      return;
    }
    // With a cooldown of 70 and 14 still to wait, the fill is 1 - 14 / 70 = 0.8.
    if (ui::Image* f = fill.get()) f->SetFillAmount(1 - (p->slowTimeProcTime - now) / p->slowTimeCooldown);
    if (ui::Image* f = fillSlow.get())
      f->SetFillAmount(p->slowTimeProccedTime != 0 ? (now - p->slowTimeProccedTime) / CharacterController::kSlowDuration : 0);
  } else if (type == 0) {
    if (ui::Image* f = fill.get())
      f->SetFillAmount(CharacterController::WeaponStat(2) > 0 ? 1 - (p->lightningProcTime - now) / p->lightningCooldown : 0);
  }
}
