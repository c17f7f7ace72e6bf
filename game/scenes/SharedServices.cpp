#include "game/scenes/SharedServices.h"

#include "game/ads/AdManagerss.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ShopManager.h"
#include "game/combat/FightTemplate.h"
#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/modes/MatchmakingManager.h"
#include "game/online/HttpManager.h"
#include "game/scenes/AdvertPanelTemplate.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/ShopPopupTemplate.h"
#include "game/ui/BackgroundPicker.h"
#include "game/ui/EscapeHandler.h"
#include "game/ui/PingPongEffect.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

// Above every scene's interface and the shop.
constexpr int kLoadingOrder = 100;

template <class T>
void Surviving(const char* name) {
  GameObject& o = GameObject::Create(name);
  o.AddComponent<T>();
  o.DontDestroyOnLoad();
}

}  // namespace

void SharedServices::BuildLoadingScreen() {
  GameObject& screen = CanvasRoot("LoadingScreen", kLoadingOrder);
  auto& group = HiddenGroup(screen);
  // The sky picture is 3.2 : 1. A 4 : 3 screen is 960 canvas units high (the canvas fits the
  // width there), so shown 960 units high it covers any screen from 4 : 3 to 32 : 9.
  GameObject& sky = Node(screen, "Background");
  Pin(sky, {0.5f, 0.5f}, {3072, 960});
  auto& image = Picture(sky, engine::Color::white());
  GameObject& veil = Node(screen, "Veil");
  Fill(veil);
  Picture(veil, {0.08f, 0.07f, 0.09f, 0.12f});
  GameObject& title = Node(screen, "Title");
  // Where the main menu has its title, so fading from the menu or back to it shows one logo.
  Pin(title, {0.5f, 1}, {540, 162}, {0, -84});
  Picture(title, engine::Color::white(), kTitleSprite);
  auto& pulse = title.AddComponent<PingPongEffect>();
  pulse.speed = 1.2f;
  pulse.strength = 0.4f;
  ui::Label& text = TextAt(screen, "LoadingText", T("loading"), 34, colors::kInk, {0.5f, 0.5f}, {600, 60}, {0, -20});

  GameObject& holder = Node(screen, "SceneLoader");
  auto& picker = holder.AddComponent<BackgroundPicker>();
  picker.image = &image;
  for (int i = 0; i < 3; ++i) picker.bgSprites.push_back("Sprites/BackgroundSky" + std::to_string(i));
  auto& loader = holder.AddComponent<SceneLoader>();
  loader.cg = &group;
  loader.bgPicker = &picker;
  loader.loadingText = &text;
  loader.pingPongEffect = &pulse;
}

void SharedServices::BuildShop() { ShopPopupTemplate::Build(); }

void SharedServices::Add() {
  // First: the game data loads the translations every other part's texts come from.
  GameObject::Create("SetupManager").AddComponent<SetupManager>();
  FightTemplate::EnsureAudio();
  if (!SceneLoader::instance) BuildLoadingScreen();
  if (!HttpManager::instance) Surviving<HttpManager>("HttpManager");
  if (!MatchmakingManager::instance) Surviving<MatchmakingManager>("MatchmakingManager");
  if (!AdsManager::adcontrol) Surviving<AdsManager>("AdsManager");
  if (!AdManagerss::instance) Surviving<AdManagerss>("AdManagerss");
  if (!ShopManager::instance) BuildShop();
  if (!engine::GameObject::Find(AdvertPanelTemplate::kRoot)) AdvertPanelTemplate::Build();
  static engine::Ref<EscapeHandler> keys;
  if (!keys) {
    GameObject& o = GameObject::Create("EscapeHandler");
    keys = &o.AddComponent<EscapeHandler>();
    o.DontDestroyOnLoad();
  }
}
