#include "game/combat/FightTemplate.h"

#include "game/appearance/Dresser.h"
#include "game/combat/NpcHead.h"
#include "platform/audio/AudioClip.h"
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

render::SpriteRenderer& Sprite(GameObject& o, const char* sprite, int order) {
  auto& sr = o.AddComponent<render::SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = order;
  return sr;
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

CharacterController& BuildFighter(GameObject& root, FightScene& scene) {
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
  player.lightningEffect = &Child(body, "LightningEffect", false);
  player.blockEffect = &Child(body, "BlockEffect", false);
  player.slowTimeEffect = &Child(body, "SlowTimeEffect", false);
  player.cameraShaker = scene.shake;
  player.cameraTarget = scene.cameraTarget;
  return player;
}

void BuildCamera(GameObject& root, FightScene& scene) {
  GameObject& rig = Child(root, "CameraRig");
  rig.transform().SetLocalPosition({0, 2.5f, -10});
  GameObject& target = Child(rig, "CameraTarget");
  GameObject& cam = Child(target, "Main Camera");
  scene.camera = &cam.AddComponent<render::Camera>();
  scene.camera->orthographicSize = 5;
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

void BuildWaves(GameObject& root, FightScene& scene) {
  GameObject& waves = Child(root, "WaveManager");
  auto& manager = waves.AddComponent<NpcManager>();
  manager.anchor = &Child(root, "Anchor");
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
  auto clip = [](const char* name) { return audio::AudioClip::Silent(name, 0.3f); };
  audio.shieldClip = clip("shield");
  audio.lightningClip = clip("lightning");
  audio.slowClip = clip("slow");
  audio.slowEnd = clip("slowEnd");
  audio.slowContinuedClip = clip("slowContinued");
  audio.startingClip = clip("starting");
  audio.endingClip = clip("ending");
  audio.swingClips = {clip("swing0"), clip("swing1")};
  for (auto* list : {&audio.unarmedHitClips, &audio.clawHitClips, &audio.daggerHitClips, &audio.swordHitClips,
                     &audio.axeHitClips, &audio.polearmHitClips, &audio.thugScreamClips, &audio.blinkerScreamClips,
                     &audio.bruteScreamClips})
    *list = {clip("hit0"), clip("hit1")};
  for (int i = 0; i < 10; ++i) audio.soundtrackList.push_back(audio::AudioClip::Silent("track" + std::to_string(i), 60));
  o.SetActive(true);
  return audio;
}

FightScene FightTemplate::Build() {
  FightScene scene;
  scene.audio = &EnsureAudio();
  GameObject& root = GameObject::Create("Fight");
  scene.root = &root;
  scene.combo = &Child(root, "ComboManager").AddComponent<ComboManager>();
  BuildCamera(root, scene);
  BuildWaves(root, scene);
  scene.player = &BuildFighter(root, scene);
  scene.input = &Child(root, "InputManager").AddComponent<InputManager>();
  BuildGauges(root, scene);
  return scene;
}
