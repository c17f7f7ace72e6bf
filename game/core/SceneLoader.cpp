#include "game/core/SceneLoader.h"

#include "game/core/Translator.h"
#include "game/data/EconomyManager.h"
#include "game/data/SetupManager.h"
#include "game/ui/BackgroundPicker.h"
#include "game/ui/PingPongEffect.h"
#include <algorithm>

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/SingleInstance.h"

namespace {

// The loading screen's object: the loader's parent, or its own object when it has none.
engine::GameObject& Screen(engine::Component& loader) {
  engine::Transform* parent = loader.transform().parent();
  return parent ? parent->gameObject() : loader.gameObject();
}

engine::Coroutine EndAfterSettling(SceneLoader* loader) {
  // Real time: a scene that pauses the game at once (its settings opened by an application pause
  // during the load) must not leave the loading screen up for ever.
  co_await engine::WaitForSecondsRealtime(SceneLoader::kSettleSeconds);
  loader->LoadEnded();
}

}  // namespace

SceneLoader::SceneLoader() { RegisterHandler("LoadEnded", &SceneLoader::LoadEnded); }

void SceneLoader::Awake() {
  if (!engine::ClaimSingleInstance(instance, *this, Screen(*this))) return;
  // A run may start at any scene: leaving it must count as leaving that scene.
  sceneNo = std::max(0, engine::SceneManager::GetActiveScene().buildIndex);
}

void SceneLoader::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool SceneLoader::Busy() { return instance && instance->fading; }

void SceneLoader::Load(int no) {
  if (instance) instance->LoadScene(no);
  else engine::SceneManager::LoadScene(no + 1);
}

void SceneLoader::LoadScene(int no) {
  if (fading) {
    engine::Debug::LogWarning("LoadScene(" + std::to_string(no) + ") refused: scene " + std::to_string(sceneNo) +
                              " is still loading");
    return;
  }
  if (pingPongEffect) {
    pingPongEffect->SetEnabled(false);
    pingPongEffect->transform().SetLocalScale({1, 1, 1});
  }
  loadEnded = false;
  if (loadingText) loadingText->SetText(Translator::TranslateText("loading"));
  SetupManager::doubledSoulAmount = 0;
  if (sceneNo == 3 || sceneNo == 4) SetupManager::ChangeBackground();
  engine::Time::SetTimeScale(1);
  if (bgPicker) bgPicker->Refresh();
  if (cg) {
    cg->SetBlocksRaycasts(true);
    cg->SetInteractable(true);
    cg->SetAlpha(0);
  }
  fading = true;
  loadCalled = false;
  sceneNo = no + 1;
}

void SceneLoader::Update() {
  ui::CanvasGroup* group = cg.get();
  if (!group) return;
  const float dt = engine::Time::unscaledDeltaTime();
  if (fading) {
    if (group->alpha() < 1) group->SetAlpha(group->alpha() + dt * kFadeInRate);
    // The frame in which the overlay becomes opaque is the first that may switch.
    if (group->alpha() >= 1 && !loadCalled && !(holdSwitch && holdSwitch())) Switch();
    return;
  }
  if (group->alpha() > 0) group->SetAlpha(group->alpha() - dt * kFadeOutRate);
}

void SceneLoader::Switch() {
  loadCalled = true;
  cg->SetAlpha(1);
  engine::SceneManager::LoadScene(sceneNo);
  EconomyManager::GetInstance().SaveSouls();
  StartCoroutine(EndAfterSettling(this));
}

void SceneLoader::LoadEnded() {
  loadEnded = true;
  Close();
}

void SceneLoader::Close() {
  if (!loadEnded) return;
  loadEnded = false;
  if (cg) {
    cg->SetBlocksRaycasts(false);
    cg->SetInteractable(false);
  }
  fading = false;
  loadCalled = false;
  engine::Time::SetTimeScale(1);
}
