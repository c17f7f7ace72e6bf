#include "game/combat/FightTemplate.h"

#include "game/appearance/Dresser.h"
#include "game/combat/NpcHead.h"
#include "game/combat/ParallaxStrip.h"
#include "game/core/AudioClips.h"
#include "game/data/SetupManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Image.h"

namespace {

using engine::GameObject;
using engine::Transform;

GameObject& Child(GameObject& parent, const char* name, bool active = true) {
  GameObject& o = GameObject::Create(name, &parent.transform());
  if (!active) o.SetActive(false);
  return o;
}

render::SpriteRenderer& Sprite(GameObject& o, const std::string& sprite, int order) {
  auto& sr = o.AddComponent<render::SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = order;
  return sr;
}

// Sprites are drawn at 100 pixels a unit; the background pictures are drawn at 64.
constexpr float kBackdropScale = 100.0f / 64.0f;
constexpr engine::Color kEarth{179 / 255.f, 166 / 255.f, 139 / 255.f, 1};

// An effect object switched off until its move shows it.
GameObject& Effect(GameObject& parent, const char* name, const char* sprite, engine::Vec3 at) {
  GameObject& o = Child(parent, name, false);
  o.transform().SetLocalPosition(at);
  Sprite(o, sprite, 10);
  return o;
}

// A tiled, drifting layer of `width` units (at its picture's own scale) centred at height `y`.
void Strip(GameObject& parent, const char* name, const std::string& sprite, float width, float y, float scale,
           float parallax, int order) {
  GameObject& strip = Child(parent, name);
  strip.transform().SetLocalPosition({0, y, 0});
  auto& drift = strip.AddComponent<ParallaxStrip>();
  drift.tileWidth = width * scale;
  drift.parallax = parallax;
  for (int k = -1; k <= 1; ++k) {
    GameObject& tile = Child(strip, name);
    tile.transform().SetLocalPosition({static_cast<float>(k) * drift.tileWidth, 0, 0});
    tile.transform().SetLocalScale({scale, scale, 1});
    Sprite(tile, sprite, order);
  }
}

// Sky (one of three, by the player's current background), distant hills and the ground the
// figures stand on: the ground's walking line is at y = 0.
void BuildBackdrop(GameObject& root) {
  GameObject& backdrop = Child(root, "Backdrop");
  const std::string sky = "Sprites/BackgroundSky" + std::to_string(SetupManager::backgroundId);
  Strip(backdrop, "Sky", sky, 32, 3, kBackdropScale * 1.3f, 0.9f, -30);
  Strip(backdrop, "Hills", "Sprites/BackgroundHills", 32, 1.7f, kBackdropScale, 0.6f, -20);
  Strip(backdrop, "Ground", "Sprites/Ground", 64, -1, kBackdropScale, 0, -10);
}

GameObject& BuildEnemy(Transform* parent, char kind) {
  const bool brute = kind == '2', blinker = kind == '3';
  GameObject& root = GameObject::Create(brute ? "Brute" : (blinker ? "Blinker" : "Thug"), parent);
  auto& anim = root.AddComponent<skeleton::SkeletonAnimation>();
  if (anim.Load(FightTemplate::kEnemySkeleton)) anim.skeleton()->SetSkin(brute ? "brute" : (blinker ? "blinker" : "plain"));
  auto& source = root.AddComponent<audio::AudioSource>();
  auto& npc = root.AddComponent<Npc>();
  npc.isBrute = brute;
  npc.isBlinker = blinker;
  npc.anim = &anim;
  npc.audioSource = &source;
  npc.hip = &Child(root, "Hip");
  GameObject& shadow = Child(root, "Shadow");
  Sprite(shadow, "Sprites/Shadow", -1);
  npc.shadow = &shadow;
  GameObject& head = Child(root, "Head");
  head.AddComponent<NpcHead>().anim = &anim;
  npc.head = &head;
  GameObject& marker = Child(root, "RangeMarker");
  auto& markerSprite = Sprite(marker, "Sprites/RangeMarker", -1);
  markerSprite.color = blinker ? engine::Color(0, 1, 0, 1) : (brute ? engine::Color(1, 0, 0, 1) : engine::Color::black());
  npc.rangeMarker = &markerSprite;
  GameObject& hit = Child(root, "HitEffect", false);
  Sprite(hit, "Sprites/HitEffect", 5);
  npc.hitEffect = &hit;
  GameObject& blood = Child(root, "Blood", false);
  Sprite(blood, "Sprites/Blood", 4);
  npc.blood = &blood;
  if (blinker) {
    GameObject& particles = Child(root, "BlinkParticles", false);
    Sprite(particles, "Sprites/BlinkParticles", 6);
    npc.blinkParticles.emplace_back(&particles);
  }
  return root;
}

CharacterController& BuildFighter(GameObject& root) {
  GameObject& body = Child(root, "Character");
  auto& anim = body.AddComponent<skeleton::SkeletonAnimation>();
  anim.Load(FightTemplate::kFighterSkeleton);
  auto& dresser = body.AddComponent<Dresser>();
  dresser.anim = &anim;
  dresser.dressOnStart = true;
  auto& player = body.AddComponent<CharacterController>();
  player.anim = &anim;
  player.dresser = &dresser;
  player.hip = &Child(body, "Hip");
  GameObject& head = Child(body, "Head");
  head.AddComponent<NpcHead>().anim = &anim;
  player.head = &head;
  GameObject& shadow = Child(body, "Shadow");
  Sprite(shadow, "Sprites/Shadow", -1);
  player.shadow = &shadow;
  player.lightningEffect = &Effect(body, "LightningEffect", "Sprites/Lightning", {0, 4, 0});
  player.blockEffect = &Effect(body, "BlockEffect", "Sprites/BlockShield", {0, 1, 0});
  player.slowTimeEffect = &Effect(body, "SlowTimeEffect", "Sprites/SlowTime", {0, 1, 0});
  return player;
}

// The camera rides with the fighter (its target is kicked at each strike and eases back), so
// the fighter stays in view however far the fight drifts.
void BuildCamera(GameObject& fighter, FightScene& scene) {
  GameObject& rig = Child(fighter, "CameraRig");
  rig.transform().SetLocalPosition({0, 2.5f, -10});
  GameObject& target = Child(rig, "CameraTarget");
  GameObject& cam = Child(target, "Main Camera");
  scene.camera = &cam.AddComponent<render::Camera>();
  scene.camera->orthographicSize = 5;
  scene.camera->backgroundColor = kEarth;  // below the ground strip when the camera dips
  scene.shake = &cam.AddComponent<render::CameraShake>();
  scene.cameraTarget = &target;
}

void BuildGauges(GameObject& root, FightScene& scene) {
  GameObject& gauges = Child(root, "Gauges");
  GameObject& lightning = Child(gauges, "LightningGauge");
  auto& lightningTimer = lightning.AddComponent<CooldownTimer>();
  lightningTimer.type = 0;
  lightningTimer.fill = &lightning.AddComponent<ui::Image>();
  GameObject& slow = Child(gauges, "SlowGauge");
  auto& slowTimer = slow.AddComponent<CooldownTimer>();
  slowTimer.type = 1;
  slowTimer.fill = &slow.AddComponent<ui::Image>();
  slowTimer.fillSlow = &Child(slow, "FillSlow").AddComponent<ui::Image>();
  scene.lightningGauge = &lightningTimer;
  scene.slowGauge = &slowTimer;
}

// Waves spawn around the fighter wherever its dashes have taken it, so both sides stay fair.
void BuildWaves(GameObject& root, GameObject& fighter, FightScene& scene) {
  GameObject& waves = Child(root, "WaveManager");
  auto& manager = waves.AddComponent<NpcManager>();
  manager.anchor = &Child(fighter, "Anchor");
  manager.enemyParent = &root;
  manager.thugTemplate = FightTemplate::Enemy('1');
  manager.bruteTemplate = FightTemplate::Enemy('2');
  manager.blinkerTemplate = FightTemplate::Enemy('3');
  GameObject& tapLeft = Child(root, "TapLeft", false);
  Sprite(tapLeft, "Sprites/TapLeft", 20);
  GameObject& tapRight = Child(root, "TapRight", false);
  Sprite(tapRight, "Sprites/TapRight", 20);
  manager.tapLeft = &tapLeft;
  manager.tapRight = &tapRight;
  scene.npcManager = &manager;
}

}  // namespace

engine::Template FightTemplate::Enemy(char kind) {
  return [kind](Transform* parent) -> GameObject& { return BuildEnemy(parent, kind); };
}

AudioManager& FightTemplate::EnsureAudio() {
  if (AudioManager* existing = AudioManager::instance.get()) return *existing;
  GameObject& o = GameObject::Create("AudioManager");
  o.SetActive(false);  // the fields must be set before Awake
  o.AddComponent<audio::AudioSource>();
  auto& audio = o.AddComponent<AudioManager>();
  auto source = [&](const char* name) { return AudioManager::Source(&Child(o, name).AddComponent<audio::AudioSource>()); };
  audio.hitSource = source("HitSource");
  audio.swingSource = source("SwingSource");
  audio.effect1Source = source("Effect1Source");
  audio.effect2Source = source("Effect2Source");
  audio.soundtrackSource = source("SoundtrackSource");
  AudioClips::LoadInto(audio);
  o.SetActive(true);
  return audio;
}

FightScene FightTemplate::Build() {
  FightScene scene;
  scene.audio = &EnsureAudio();
  GameObject& root = GameObject::Create("Fight");
  scene.root = &root;
  scene.combo = &Child(root, "ComboManager").AddComponent<ComboManager>();
  BuildBackdrop(root);
  CharacterController& player = BuildFighter(root);
  scene.player = &player;
  BuildCamera(player.gameObject(), scene);
  player.cameraShaker = scene.shake;
  player.cameraTarget = scene.cameraTarget;
  BuildWaves(root, player.gameObject(), scene);
  scene.input = &Child(root, "InputManager").AddComponent<InputManager>();
  BuildGauges(root, scene);
  return scene;
}
