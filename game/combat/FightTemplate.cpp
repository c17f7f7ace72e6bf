#include "game/combat/FightTemplate.h"

#include "game/appearance/DressedFigure.h"
#include "game/combat/NpcHead.h"
#include "game/combat/ParallaxStrip.h"
#include "game/core/AudioClips.h"
#include "game/core/FadeManager.h"
#include "game/data/SetupManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Preload.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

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

// A tiled, drifting layer centred at height `y`: its picture is `width` units wide at the
// backdrop's own scale, grown by `grow`. The copies sit exactly one drawn width apart, so they
// join without a gap however far the camera has ridden.
GameObject& Strip(GameObject& parent, const char* name, const std::string& sprite, float width, float y, float grow,
                  float parallax, int order) {
  GameObject& strip = Child(parent, name);
  strip.transform().SetLocalPosition({0, y, 0});
  auto& drift = strip.AddComponent<ParallaxStrip>();
  drift.tileWidth = width * grow;
  drift.parallax = parallax;
  const float scale = kBackdropScale * grow;
  for (int k = -1; k <= 1; ++k) {
    GameObject& tile = Child(strip, name);
    tile.transform().SetLocalPosition({static_cast<float>(k) * drift.tileWidth, 0, 0});
    tile.transform().SetLocalScale({scale, scale, 1});
    Sprite(tile, sprite, order);
  }
  return strip;
}

// The colour at the top of each sky picture (the first stop of its gradient, as tools/art draws it).
constexpr engine::Color kSkyTops[] = {{0xbf / 255.f, 0xcf / 255.f, 0xd6 / 255.f, 1},
                                      {0x94 / 255.f, 0xbc / 255.f, 0xd8 / 255.f, 1},
                                      {0xb7 / 255.f, 0xa6 / 255.f, 0xc6 / 255.f, 1}};
// Sky pictures are 6.4 units high at 100 pixels a unit; the plain square is 0.16 units a side.
constexpr float kSkyPictureHeight = 6.4f, kSkyPictureWidth = 20.48f, kPlainSquare = 0.16f;

// Above each sky copy, the sky's top colour for as high again as the picture: a screen narrower
// than 16:9 sees more height above the fight than the picture holds.
void SkyAbove(GameObject& sky, engine::Color top) {
  for (Transform* tile : sky.transform().children()) {
    GameObject& above = Child(tile->gameObject(), "Above");
    above.transform().SetLocalPosition({0, kSkyPictureHeight, 0});
    above.transform().SetLocalScale({kSkyPictureWidth / kPlainSquare, kSkyPictureHeight / kPlainSquare, 1});
    Sprite(above, FadeManager::kOverlaySprite, -30).color = top;
  }
}

// Sky (one of three, by the player's current background), distant hills and the ground the
// figures stand on: the ground's walking line is at y = 0.
void BuildBackdrop(GameObject& root) {
  GameObject& backdrop = Child(root, "Backdrop");
  const std::string sky = "Sprites/BackgroundSky" + std::to_string(SetupManager::backgroundId);
  // Centred high enough that the extra height a 4:3 screen shows above the fight is still sky.
  GameObject& skyStrip = Strip(backdrop, "Sky", sky, 32, 4.6f, 1.3f, 0.9f, -30);
  SkyAbove(skyStrip, kSkyTops[static_cast<size_t>(SetupManager::backgroundId) % std::size(kSkyTops)]);
  Strip(backdrop, "Hills", "Sprites/BackgroundHills", 32, 1.7f, 1, 0.6f, -20);
  Strip(backdrop, "Ground", "Sprites/Ground", 32, -1, 1, 0, -10);
}

// The pictures of the enemies the waves bring later (BuildEnemy), loaded with the fight.
const char* const kEnemyPictures[] = {"Sprites/Shadow", "Sprites/RangeMarker", "Sprites/HitEffect", "Sprites/Blood",
                                      "Sprites/BlinkParticles"};

// Every picture the fight can show, listed to be loaded before its first frame is drawn: what the
// scene holds now, switched off or not (effects show mid-fight), and what its enemies will.
void RequestPictures(const GameObject& root) {
  using engine::Preload;
  for (const auto* sprite : root.GetComponentsInChildren<render::SpriteRenderer>(true)) {
    if (!sprite->sprite.empty()) Preload::Add(Preload::Kind::Picture, sprite->sprite);
  }
  for (const char* picture : kEnemyPictures) Preload::Add(Preload::Kind::Picture, picture);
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
  const bool colorBlind = SetupManager::isColorBlindMode;
  auto& markerSprite = Sprite(marker, Npc::MarkerSprite(blinker, brute, colorBlind), -1);
  markerSprite.color = Npc::MarkerColor(blinker, brute, colorBlind);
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
  Dresser& dresser = DressedFigure::Build(body, anim, false);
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
  scene.camera->minAspect = 16.0f / 9;  // a 4:3 screen sees the enemies coming as early as a 16:9 one
  scene.camera->backgroundColor = kEarth;  // below the ground strip when the camera dips
  scene.shake = &cam.AddComponent<render::CameraShake>();
  scene.cameraTarget = &target;
}

// The tap hints' sizes and place, in canvas units of a 1280 × 720 screen: the plate's foot sits
// 20 units above the middle, clear of the heads even when a dash kicks the camera; the top stays
// under the heads-up display.
constexpr engine::Vec2 kTapHintSize{400, 190};
constexpr float kTapHintFoot = 20;
constexpr float kTapHintHand = 130;
constexpr float kTapHintPlate = 52;

// The gauges' sizes, in canvas units of a 1280 × 720 screen.
constexpr engine::Vec2 kGaugeBarSize{240, 24};
constexpr float kGaugeInset = 4;     // the frame around a gauge's fill
constexpr float kGaugeMargin = 24;   // from the screen's edges to a gauge's badge
constexpr float kGaugeBadge = 32;    // the square with the gauge's symbol, at its outer end
constexpr float kGaugeGap = 6;       // between the badge and the bar

// A plain tint over the object's whole rectangle.
ui::Image& Tint(GameObject& o, engine::Color color) {
  auto& image = o.AddComponent<ui::Image>();
  image.color = color;
  return image;
}

// The square at a gauge bar's outer end (`side` 0 left, 1 right) with `symbol` in `color`.
void GaugeBadge(GameObject& gauge, float side, engine::Color color, const char* symbol) {
  GameObject& badge = Child(gauge, "Badge");
  auto& rect = badge.AddComponent<ui::UiRect>();
  rect.anchorMin = rect.anchorMax = {side, 0.5f};
  rect.pivot = {1 - side, 0.5f};
  rect.sizeDelta = {kGaugeBadge, kGaugeBadge};
  rect.anchoredPosition = {(2 * side - 1) * kGaugeGap, 0};
  Tint(badge, {0.12f, 0.11f, 0.14f, 0.9f}).sprite = "Sprites/UiRound";  // the interface's round picture
  auto& label = Child(badge, "Symbol").AddComponent<ui::Label>();
  label.SetText(symbol);
  label.SetFontSize(24);
  label.SetColor(color);
}

// A gauge bar in a bottom corner (`right` for the right one): a dark frame, the fill inset in it,
// a faint shine over the upper half of the inset, and the badge. Returns the fill.
ui::Image& GaugeBar(GameObject& gauge, bool right, engine::Color fillColor, const char* symbol) {
  const float side = right ? 1.0f : 0.0f;
  const float fromEdge = kGaugeMargin + kGaugeBadge + kGaugeGap;
  const float up = kGaugeMargin + (kGaugeBadge - kGaugeBarSize.y) / 2;
  gauge.AddComponent<ui::UiRect>().PinTo({side, 0}, kGaugeBarSize, {(1 - 2 * side) * fromEdge, up});
  Tint(gauge, {0.12f, 0.11f, 0.14f, 0.9f}).sprite = "Sprites/UiGauge";
  GameObject& track = Child(gauge, "Track");
  track.AddComponent<ui::UiRect>().Stretch(kGaugeInset);
  Tint(track, {0, 0, 0, 0.45f});
  GameObject& fill = Child(gauge, "Fill");
  fill.AddComponent<ui::UiRect>().Stretch(kGaugeInset);
  ui::Image& image = Tint(fill, fillColor);
  image.fillMethod = ui::Image::FillMethod::Horizontal;
  GameObject& shine = Child(gauge, "Shine");
  auto& shineRect = shine.AddComponent<ui::UiRect>();
  shineRect.anchorMin = {0, 0.5f};
  shineRect.anchorMax = {1, 1};
  shineRect.pivot = {0.5f, 0};
  shineRect.sizeDelta = {-2 * kGaugeInset, -kGaugeInset};
  Tint(shine, {1, 1, 1, 0.15f});
  GaugeBadge(gauge, side, fillColor, symbol);
  return image;
}

// The two special-move gauges in the bottom corners of their own canvas: lightning on the left,
// slow motion on the right with the share of a running slow motion in violet over its fill.
void BuildGauges(GameObject& root, FightScene& scene) {
  GameObject& gauges = Child(root, "Gauges");
  gauges.AddComponent<ui::Canvas>();
  GameObject& lightning = Child(gauges, "LightningGauge");
  auto& lightningTimer = lightning.AddComponent<CooldownTimer>();
  lightningTimer.type = 0;
  lightningTimer.fill = &GaugeBar(lightning, false, {1.0f, 0.82f, 0.2f, 1}, "\u21AF");  // a zigzag arrow
  GameObject& slow = Child(gauges, "SlowGauge");
  auto& slowTimer = slow.AddComponent<CooldownTimer>();
  slowTimer.type = 1;
  ui::Image& slowFill = GaugeBar(slow, true, {0.3f, 0.78f, 1.0f, 1}, "\u25F7");  // a clock face
  slowTimer.fill = &slowFill;
  GameObject& used = Child(slowFill.gameObject(), "FillSlow");  // over the fill, under the shine
  ui::Image& usedImage = Tint(used, {0.72f, 0.4f, 1.0f, 0.9f});
  usedImage.SetFillAmount(0);
  slowTimer.fillSlow = &usedImage;
  scene.lightningGauge = &lightningTimer;
  scene.slowGauge = &slowTimer;
  scene.gauges = &gauges;
}

// The tutorial's hint for one half of the screen (`side` 1 right, -1 left): the tapping hand over a
// line of text, in the middle of that half and above the fighters' heads, so that it marks where
// to tap wherever the fight has drifted and never hides an enemy. Hints let taps through.
GameObject& TapHint(GameObject& canvas, const char* name, int side, ui::Label*& text) {
  GameObject& hint = Child(canvas, name, false);
  auto& rect = hint.AddComponent<ui::UiRect>();
  rect.anchorMin = rect.anchorMax = {side == 1 ? 0.75f : 0.25f, 0.5f};
  rect.pivot = {0.5f, 0};
  rect.sizeDelta = kTapHintSize;
  rect.anchoredPosition = {0, kTapHintFoot};
  GameObject& hand = Child(hint, "Hand");
  hand.AddComponent<ui::UiRect>().PinTo({0.5f, 1}, {kTapHintHand, kTapHintHand});
  hand.AddComponent<ui::Image>().sprite = side == 1 ? "Sprites/TapRight" : "Sprites/TapLeft";
  GameObject& plate = Child(hint, "Plate");
  plate.AddComponent<ui::UiRect>().PinTo({0.5f, 0}, {kTapHintSize.x, kTapHintPlate});
  Tint(plate, {0.12f, 0.11f, 0.14f, 0.82f}).sprite = "Sprites/UiButton";
  GameObject& line = Child(plate, "Text");
  line.AddComponent<ui::UiRect>().Stretch(8);
  text = &line.AddComponent<ui::Label>();
  text->SetFontSize(22);
  text->SetColor({0.96f, 0.94f, 0.89f, 1});
  return hint;
}

void BuildTapHints(GameObject& root, NpcManager& manager) {
  GameObject& canvas = Child(root, "TapHints");
  canvas.AddComponent<ui::Canvas>().sortingOrder = 5;  // under the fight's interface and its popups
  ui::Label *left = nullptr, *right = nullptr;
  manager.tapLeft = &TapHint(canvas, "TapLeft", -1, left);
  manager.tapRight = &TapHint(canvas, "TapRight", 1, right);
  manager.tapLeftText = left;
  manager.tapRightText = right;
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
  BuildTapHints(root, manager);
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
  RequestPictures(root);
  return scene;
}
