#pragma once
// An animated glow over some slots of a skeleton's mesh renderer, drawn while the effect is
// enabled and has a renderer, in two layers: a coloured aura blended over the scene (so it shows
// on a pale sky as well as on dark ground) and light added on top:
//   Shiny     a soft white shimmer with a glint that runs from grip to tip;
//   Gold      a warm golden halo that breathes, with glints sparkling along the blade;
//   Lightning a flickering blue-white charge with jagged arcs crawling over the blade.
// The glow runs on unscaled time, so it keeps moving in a paused menu. It never draws from the
// game's random source: its flicker is a hash of the time, so seeded runs stay the same.
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/GlowMesh.h"
#include "platform/render/MeshRenderer.h"

namespace render {

class GlowEffect : public engine::Component {
 public:
  enum class Kind { Shiny, Gold, Lightning };

  GlowEffect();
  ~GlowEffect() override;

  Kind kind = Kind::Shiny;
  // The renderer decorated; none draws nothing.
  engine::Ref<MeshRenderer> renderer;
  // Names of the slots that glow (the weapon's).
  std::vector<std::string> slots;

  // Adds the glow over one drawn piece: its outline (in order around it) and its triangles
  // (indices into the outline), at unscaled time `time`; `aura` is drawn alpha-blended, `light`
  // additively after it. `piece` varies the pieces of one figure.
  void Build(std::span<const engine::Vec2> outline, std::span<const int> triangles, float time, int piece,
             GlowMesh& aura, GlowMesh& light) const;

  // Enabled, active effects that decorate `target`, in creation order; fills `out`.
  static void On(const MeshRenderer& target, std::vector<const GlowEffect*>& out);

 private:
  void Shimmer(std::span<const engine::Vec2> outline, std::span<const int> triangles, engine::Color color,
               GlowMesh& out) const;
};

}  // namespace render
