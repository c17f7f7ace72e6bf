/*
 * Assembles a world-space fighter with its plate and optional shadow under one root, then adds the
 * ShowcaseStand that keeps them on the interface frame. The caller gets references to the root,
 * dresser and animation, which hold only while those objects live.
 */
#include "game/scenes/ShowcaseFigure.h"

#include "game/appearance/DressedFigure.h"
#include "game/combat/FightTemplate.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/ShowcaseStand.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

using engine::GameObject;

ShowcaseFigure::Parts ShowcaseFigure::Build(const std::string& name, GameObject& frame,
                                            engine::Ref<render::Camera> camera, engine::Color plateColor, Look look) {
  GameObject& root = GameObject::Create(name);
  // Switched off before anything is added, so no half-built figure shows.
  root.SetActive(false);
  GameObject& plate = GameObject::Create("Plate", &root.transform());
  auto& back = plate.AddComponent<render::SpriteRenderer>();
  back.sprite = menu::kShowcaseSprite;
  back.color = plateColor;
  back.sortingOrder = look.sortingOrder;
  if (look.shadow) {
    GameObject& shadow = GameObject::Create("Shadow", &root.transform());
    shadow.transform().SetLocalScale({2, 2, 1});
    auto& shadowSprite = shadow.AddComponent<render::SpriteRenderer>();
    shadowSprite.sprite = "Sprites/Shadow";
    shadowSprite.sortingOrder = look.sortingOrder + 1;
  }
  GameObject& figure = GameObject::Create("Figure", &root.transform());
  figure.transform().SetLocalScale({2, 2, 1});
  auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
  anim.Load(FightTemplate::kFighterSkeleton);
  // Three orders are used from the base up: with 40, the plate is 40, the shadow 41 and the figure
  // 42, shadow or not.
  anim.sortingOrder = look.sortingOrder + 2;
  Dresser& dresser = DressedFigure::Build(figure, anim, true);
  auto& stand = root.AddComponent<ShowcaseStand>();
  stand.camera = camera;
  stand.frame = &frame;
  stand.plate = &plate;
  // Must match the plate sprite's size, since the stand divides by it to scale the plate.
  stand.plateSize = menu::kShowcaseSpriteSize;
  stand.footing = look.footing;
  return {root, dresser, anim};
}
