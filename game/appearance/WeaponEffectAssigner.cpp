/*
 * Turns a weapon level into an effect id, then applies that id as a material and one enabled glow.
 */
#include "game/appearance/WeaponEffectAssigner.h"

#include <string>

#include "platform/engine/Log.h"

int WeaponEffectAssigner::EffectForLevel(int level) {
  // Levels 4 and 5 give 2; lower ones give 1, including the 0 of an unreadable level.
  if (level == 6) return 3;
  return level >= 4 ? 2 : 1;
}

void WeaponEffectAssigner::AssignEffect(int effectId) {
  render::MeshRenderer* target = renderer.get();
  // The id is the index itself, so entry 0 belongs to no glow.
  if (target && effectId >= 0 && static_cast<size_t>(effectId) < materials.size())
    target->sharedMaterial = materials[static_cast<size_t>(effectId)];
  // All go off first, so at most the chosen glow remains on.
  for (const auto* effect : {&shinyEffect, &shinyEffect2, &lightningEffect})
    if (render::GlowEffect* e = effect->get()) e->SetEnabled(false);
  const engine::Ref<render::GlowEffect>* chosen = effectId == 1   ? &shinyEffect
                                                  : effectId == 2 ? &shinyEffect2
                                                  : effectId == 3 ? &lightningEffect
                                                                  : nullptr;
  if (!chosen) {
    engine::Debug::LogError("weapon glow " + std::to_string(effectId) + " does not exist (1 to 3); no glow is shown");
    return;
  }
  if (render::GlowEffect* e = chosen->get()) {
    e->renderer = renderer;
    e->SetEnabled(true);
  }
}

// Reads the glows themselves; 0 means none is enabled.
int WeaponEffectAssigner::activeEffect() const {
  int id = 1;
  for (const auto* effect : {&shinyEffect, &shinyEffect2, &lightningEffect}) {
    if (const render::GlowEffect* e = effect->get(); e && e->enabled()) return id;
    ++id;
  }
  return 0;
}
