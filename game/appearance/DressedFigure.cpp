#include "game/appearance/DressedFigure.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/render/GlowEffect.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WeaponTrail.h"

namespace {

using engine::GameObject;

GameObject& Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

Cloak& BuildCloak(GameObject& figure, const skeleton::SkeletonAnimation& anim) {
  GameObject& cape = Child(figure, "Cape");
  // Made before its nodes, so each frame it puts the collar under the head before they follow.
  auto& cloak = cape.AddComponent<Cloak>();
  auto& line = cape.AddComponent<render::LineRenderer>();
  line.sortingOrder = anim.sortingOrder - 1;  // behind the figure
  // The chain hangs and the line is drawn in world units: a figure shown larger (a showcase)
  // wears a cape as much larger, or it would shrink to a clasp at its collar.
  if (const float scale = std::abs(figure.transform().lossyScale().y); scale > 0) cloak.lengthMultiplier = scale;
  line.SetPositionCount(DressedFigure::kCloakNodes);
  GameObject* previous = nullptr;
  std::vector<engine::Ref<CloakPart>> nodes;
  engine::Ref<render::SpriteRenderer> collarSprite;
  for (int i = 0; i < DressedFigure::kCloakNodes; ++i) {
    GameObject& node = Child(cape, "CloakNode" + std::to_string(i));
    node.transform().SetLocalPosition({0, -0.1f * static_cast<float>(i), 0});
    auto& part = node.AddComponent<CloakPart>();
    part.parent = previous;
    if (i == 0) {
      auto& collar = node.AddComponent<render::SpriteRenderer>();
      collar.sprite = DressedFigure::kCollarSprite;
      collar.sortingOrder = anim.sortingOrder + 1;  // the clasp sits over the neck
      collarSprite = &collar;
    }
    nodes.emplace_back(&part);
    previous = &node;
  }
  cloak.lineRenderer = &line;
  cloak.nodes = std::move(nodes);
  // Known before the cape first starts, so it can be coloured while still switched off.
  cloak.cloakSprite = collarSprite;
  cape.SetActive(false);  // until a cape with colours is worn
  return cloak;
}

// A trail object with its tip, off until the Dresser switches it on.
GameObject& BuildTrail(GameObject& figure, const char* name, const skeleton::SkeletonAnimation& anim,
                       engine::Ref<GameObject>& tipOut) {
  GameObject& trail = Child(figure, name);
  GameObject& tip = Child(trail, "Tip");
  auto& effect = trail.AddComponent<render::WeaponTrail>();
  effect.tip = &tip;
  effect.sortingOrder = anim.sortingOrder + 2;
  trail.SetActive(false);
  tipOut = &tip;
  return trail;
}

WeaponEffectAssigner& BuildGlows(GameObject& figure) {
  GameObject& glows = Child(figure, "WeaponGlow");
  auto& assigner = figure.AddComponent<WeaponEffectAssigner>();
  const std::vector<std::string> slots(std::begin(Dresser::kWeaponSlots), std::end(Dresser::kWeaponSlots));
  auto glow = [&](render::GlowEffect::Kind kind) {
    auto& effect = glows.AddComponent<render::GlowEffect>();
    effect.kind = kind;
    effect.slots = slots;
    effect.SetEnabled(false);
    return &effect;
  };
  assigner.shinyEffect = glow(render::GlowEffect::Kind::Shiny);
  assigner.shinyEffect2 = glow(render::GlowEffect::Kind::Gold);
  assigner.lightningEffect = glow(render::GlowEffect::Kind::Lightning);
  // The glows draw over the weapon; its material keeps the figure's own colours.
  assigner.materials.push_back(nullptr);
  for (const char* name : {"WeaponShine", "WeaponGold", "WeaponLightning"})
    assigner.materials.push_back(std::make_shared<const render::Material>(render::Material{name, engine::Color::white()}));
  return assigner;
}

}  // namespace

Dresser& DressedFigure::Build(GameObject& figure, skeleton::SkeletonAnimation& anim, bool isShowcase) {
  auto& renderer = figure.AddComponent<render::MeshRenderer>();
  Cloak& cloak = BuildCloak(figure, anim);
  engine::Ref<GameObject> tip, tip2;
  GameObject& trail = BuildTrail(figure, "WeaponTrail", anim, tip);
  GameObject& trail2 = BuildTrail(figure, "WeaponTrail2", anim, tip2);
  WeaponEffectAssigner& assigner = BuildGlows(figure);
  assigner.renderer = &renderer;  // so a figure dressed before its first frame glows too
  auto& dresser = figure.AddComponent<Dresser>();
  dresser.anim = &anim;
  dresser.renderer = &renderer;
  dresser.defaultTexture = DressedFigure::kDefaultMask;
  dresser.cloak = &cloak;
  dresser.isShowcase = isShowcase;
  dresser.weaponEffectAssigner = &assigner;
  dresser.weaponTrail = &trail;
  dresser.weaponTrail2 = &trail2;
  dresser.weaponTrailTip = tip;
  dresser.weaponTrailTip2 = tip2;
  return dresser;
}
