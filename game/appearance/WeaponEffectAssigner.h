#pragma once
// The weapon's glow by upgrade level: effect 1 a shimmer, 2 gold, 3 lightning. Applying one
// switches the renderer to that effect's material and turns every other glow off, so a figure
// shows one glow at a time whatever it wore before.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/GlowEffect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class WeaponEffectAssigner : public engine::Component {
 public:
  engine::Ref<render::GlowEffect> shinyEffect;
  engine::Ref<render::GlowEffect> shinyEffect2;  // gold
  engine::Ref<render::GlowEffect> lightningEffect;
  // By effect id; entries 1 to 3 are used.
  std::vector<render::SharedMaterial> materials;
  // The renderer decorated (the Dresser hands it over on start).
  engine::Ref<render::MeshRenderer> renderer;

  // The effect id for a weapon level: 3 at level 6, 2 from level 4, otherwise 1.
  static int EffectForLevel(int level);

  // Applies effect 1, 2 or 3; any other id only switches every glow off (and logs one line).
  void AssignEffect(int effectId);

  // The glow that is on, or 0 when none is.
  int activeEffect() const;
};
