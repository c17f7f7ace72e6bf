#include "game/scenes/MenuBackdrop.h"

#include <string>

#include "game/appearance/DressedFigure.h"
#include "game/combat/FightTemplate.h"
#include "game/data/SetupManager.h"
#include "game/ui/BGRotater.h"
#include "game/ui/BackgroundLayer.h"
#include "game/ui/BackgroundPicker.h"
#include "game/ui/LayerObject.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

using engine::GameObject;

// The fight's pictures are drawn at 64 pixels a unit, sprites at 100.
constexpr float kBackdropScale = 100.0f / 64.0f;
constexpr float kSkyScale = kBackdropScale * 1.3f;
// High enough that the extra height a 4:3 screen shows above the view is still sky.
constexpr float kSkyY = 4.6f;
constexpr float kGroundWidth = 4096 / 100.0f;  // the ground picture's width at scale 1
constexpr engine::Color kEarth{179 / 255.f, 166 / 255.f, 139 / 255.f, 1};

GameObject& Layer(GameObject& parent, const char* name, const std::string& sprite, float y, float scale, int order,
                  float parallax) {
  GameObject& o = GameObject::Create(name, &parent.transform());
  o.transform().SetLocalPosition({0, y, 0});
  o.transform().SetLocalScale({scale, scale, 1});
  auto& sr = o.AddComponent<render::SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = order;
  o.AddComponent<BackgroundLayer>().parallaxFactor = parallax;
  return o;
}

// Far enough out that, wherever the camera has drifted, neither stands behind a button.
constexpr float kFigureX = 8.5f;

skeleton::SkeletonAnimation& Figure(GameObject& parent, const char* name, const char* skeleton, float x) {
  GameObject& o = GameObject::Create(name, &parent.transform());
  o.transform().SetLocalPosition({x, 0, 0});
  auto& anim = o.AddComponent<skeleton::SkeletonAnimation>();
  if (anim.Load(skeleton) && anim.state()) anim.state()->SetAnimation(0, "GeneralIdle", true);
  GameObject& shadow = GameObject::Create("Shadow", &o.transform());
  auto& sr = shadow.AddComponent<render::SpriteRenderer>();
  sr.sprite = "Sprites/Shadow";
  sr.sortingOrder = -1;
  return anim;
}

}  // namespace

void MenuBackdrop::AddFigures() {
  GameObject& figures = GameObject::Create("Figures");
  // Named as the fight's figure is, so its Dresser puts on the equipped items at its start.
  skeleton::SkeletonAnimation& fighter = Figure(figures, Dresser::kFighterName, FightTemplate::kFighterSkeleton, -kFigureX);
  DressedFigure::Build(fighter.gameObject(), fighter, true);
  skeleton::SkeletonAnimation& enemy = Figure(figures, "Enemy", FightTemplate::kEnemySkeleton, kFigureX);
  if (enemy.skeleton()) {
    enemy.skeleton()->SetSkin("plain");
    enemy.skeleton()->flipX = true;  // facing the fighter
  }
}

void MenuBackdrop::Build() {
  GameObject& root = GameObject::Create("Backdrop");
  // The camera pans over the landscape; the layers' parallax follows it.
  GameObject& rig = GameObject::Create("CameraRig");
  rig.AddComponent<BGRotater>();
  GameObject& cam = GameObject::Create("Main Camera", &rig.transform());
  cam.transform().SetLocalPosition({0, 2.5f, -10});
  auto& camera = cam.AddComponent<render::Camera>();
  camera.orthographicSize = 5;
  camera.minAspect = 16.0f / 9;  // the figures at the sides stay in view on a 4:3 screen
  camera.backgroundColor = kEarth;

  auto& picker = root.AddComponent<BackgroundPicker>();
  picker.isCamera = true;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Sky" + std::to_string(i);
    GameObject& sky = Layer(root, name.c_str(), "Sprites/BackgroundSky" + std::to_string(i), kSkyY, kSkyScale, -30, -0.85f);
    sky.GetComponent<BackgroundLayer>()->cam = &camera;
    // The picker chooses on start, after the first frame is drawn: that frame must already show
    // the right sky, and the others' pictures need not be loaded at all.
    if (i != SetupManager::backgroundId) sky.SetActive(false);
    picker.bgObjects.emplace_back(&sky);
  }
  Layer(root, "Hills", "Sprites/BackgroundHills", 1.7f, kBackdropScale, -20, -0.5f).GetComponent<BackgroundLayer>()->cam =
      &camera;
  // Two ground tiles that leapfrog as the camera passes.
  for (float x : {0.0f, -kGroundWidth * kBackdropScale}) {
    GameObject& tile = GameObject::Create("Ground", &root.transform());
    tile.transform().SetLocalPosition({x, -1, 0});
    tile.transform().SetLocalScale({kBackdropScale, kBackdropScale, 1});
    auto& sr = tile.AddComponent<render::SpriteRenderer>();
    sr.sprite = "Sprites/Ground";
    sr.sortingOrder = -10;
    tile.AddComponent<LayerObject>().spriteWidth = kGroundWidth;
  }
}
