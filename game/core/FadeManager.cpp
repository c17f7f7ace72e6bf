#include "game/core/FadeManager.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/engine/Time.h"

FadeManager& FadeManager::GetInstance() {
  if (!instance) {
    auto& go = engine::GameObject::Create("FadeManager");
    go.transform().SetPosition({0, 0, 0});
    go.DontDestroyOnLoad();
    auto& fader = go.AddComponent<FadeManager>();
    auto& renderer = go.AddComponent<render::SpriteRenderer>();
    // A white square tinted black over everything else in the world, kept over the camera's view;
    // transparent to match the starting state.
    renderer.sprite = kOverlaySprite;
    renderer.sortingOrder = kOverlayOrder;
    renderer.color = engine::Color(0, 0, 0, 0);
    fader.sr = engine::Ref<render::SpriteRenderer>(&renderer);
    instance = engine::Ref<FadeManager>(&fader);
  }
  return *instance;
}

void FadeManager::Awake() { instance = engine::Ref<FadeManager>(this); }

void FadeManager::Start() { gameObject().DontDestroyOnLoad(); }

void FadeManager::FadeIn(float newDuration, float newMaxAlpha) {
  duration = newDuration;
  maxAlpha = newMaxAlpha;
  state = States::FadingIn;
}

void FadeManager::FadeOut(float newDuration) {
  duration = newDuration;
  state = States::FadingOut;
}

void FadeManager::Update() {
  if (!sr || (state != States::FadingIn && state != States::FadingOut)) return;
  float& alpha = sr->color.a;
  const float span = duration * maxAlpha;
  // A zero span (a FadeOut before any FadeIn, or a zero duration) would step by infinity and leave
  // the alpha infinite or NaN for good: such a fade ends at once instead.
  if (!(span > 0)) {
    alpha = state == States::FadingIn ? maxAlpha : 0;
    state = state == States::FadingIn ? States::FadedIn : States::FadedOut;
    return;
  }
  const float step = engine::Time::deltaTime() / span;
  if (state == States::FadingIn) {
    alpha += step;
    if (alpha >= maxAlpha) state = States::FadedIn;
  } else {
    alpha -= step;
    if (alpha <= 0) state = States::FadedOut;
  }
}

void FadeManager::LateUpdate() {
  const render::Camera* camera = render::Camera::main();
  if (!camera) return;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const float halfHeight = camera->ViewSize(w, h);
  const float halfWidth = h > 0 ? halfHeight * w / h : halfHeight;
  const float side = 2 * std::max(halfWidth, halfHeight) * kOverlayMargin / kOverlaySide;
  const engine::Vec3 centre = camera->ViewCentre(w, h);
  engine::Transform& t = transform();
  t.SetPosition({centre.x, centre.y, t.position().z});
  t.SetLocalScale({side, side, 1});
}
