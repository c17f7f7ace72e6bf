#include "game/online/SignInSequence.h"

#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/online/HeldRun.h"
#include "game/online/HttpManager.h"
#include "game/online/RunChecks.h"
#include "game/ui/ConnectionNotice.h"
#include "platform/engine/Log.h"
#include "platform/signin/SignInService.h"

namespace {

using signin::SignInService;

// Adopts the service's id and posts the run kept while it could not be posted: with its replay
// when one is held, else the bare best score of the runs played signed out.
void AfterSignIn() {
  const std::string& id = SignInService::UserId();
  if (!SetupManager::socialId || *SetupManager::socialId != id) SetupManager::UpdateSocialId(id);
  if (HeldRun::Load()) {
    RunChecks::ResendHeld();
    SetupManager::tempHighScore = 0;
  } else if (SetupManager::tempHighScore > 0) {
    if (HttpManager::instance) HttpManager::instance->SendNewScore(SetupManager::tempHighScore);
    SetupManager::tempHighScore = 0;
  }
}

// `loadingObject` belongs to the screen that asked: once it is gone, so is the screen, and a
// late answer must not lead anywhere from wherever the player is now. A failure is told on the
// screen with `retry` behind the notice's retry button.
void SignInThen(engine::Ref<engine::GameObject> loadingObject, std::function<void()> then,
                std::function<void()> retry) {
  if (SignInService::IsSignedIn()) {
    then();
    return;
  }
  // The server knows the player by the name they chose in the game.
  SignInService::SetLocalName(SetupManager::playerName);
  const bool screenKnown = static_cast<bool>(loadingObject);
  SignInService::SignIn([loadingObject, screenKnown, then = std::move(then), retry = std::move(retry)](bool success) {
    if (screenKnown && !loadingObject) {
      engine::Debug::Log("sign-in: the screen that asked is gone; its answer leads nowhere");
      return;
    }
    engine::SetActive(loadingObject, false);
    if (success) then();
    else ConnectionNotice::Tell("cantReachServer", retry);
  });
}

}  // namespace

void SignInSequence::Rankings(engine::Ref<engine::GameObject> loadingObject) {
  engine::SetActive(loadingObject, true);
  SignInThen(
      loadingObject,
      [] {
        AfterSignIn();
        if (HttpManager::instance) HttpManager::instance->Authenticate();
        SceneLoader::Load(5);
      },
      [loadingObject] { Rankings(loadingObject); });
}

void SignInSequence::Duel(engine::Ref<engine::GameObject> loadingObject, std::function<void()> search,
                          std::function<void()> retry) {
  if (!SignInService::IsSignedIn()) engine::SetActive(loadingObject, true);
  SignInThen(
      loadingObject,
      [search = std::move(search)] {
        AfterSignIn();
        if (search) search();
      },
      std::move(retry));
}
