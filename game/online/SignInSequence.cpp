/*
 * Both variants go through SignInThen, which runs the continuation at once for a signed-in player,
 * or else after the service reports success. The continuation starts with AfterSignIn, so the id
 * is adopted before the score is posted, the player authenticated or the search begun. After a
 * failed sign-in the continuation is dropped.
 */
#include "game/online/SignInSequence.h"

#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "platform/signin/SignInService.h"

namespace {

using signin::SignInService;

// Steps 4 and 5: adopt the service's id and post the score kept while signed out.
void AfterSignIn() {
  const std::string& id = SignInService::UserId();
  if (!SetupManager::socialId || *SetupManager::socialId != id) SetupManager::UpdateSocialId(id);
  // Zero means no score was kept. Resetting it keeps the next pass through here from posting the
  // same score again.
  if (SetupManager::tempHighScore > 0) {
    if (HttpManager::instance) HttpManager::instance->SendNewScore(SetupManager::tempHighScore);
    SetupManager::tempHighScore = 0;
  }
}

void SignInThen(engine::Ref<engine::GameObject> loadingObject, std::function<void()> then) {
  // This path leaves the indicator alone, so in Rankings it stays visible while the next scene is
  // loaded.
  if (SignInService::IsSignedIn()) {
    then();
    return;
  }
  // The server knows the player by the name they chose in the game.
  SignInService::SetLocalName(SetupManager::playerName);
  // The callback owns its copies of the indicator and the continuation, since it may run after
  // this function has returned.
  SignInService::SignIn([loadingObject, then = std::move(then)](bool success) {
    engine::SetActive(loadingObject, false);
    if (success) then();
  });
}

}  // namespace

void SignInSequence::Rankings(engine::Ref<engine::GameObject> loadingObject) {
  engine::SetActive(loadingObject, true);
  SignInThen(loadingObject, [] {
    AfterSignIn();
    if (HttpManager::instance) HttpManager::instance->Authenticate();
    SceneLoader::Load(5);
  });
}

void SignInSequence::Duel(engine::Ref<engine::GameObject> loadingObject, std::function<void()> search) {
  // For a signed-in player nothing in this sequence would hide the indicator again, so it is not
  // shown.
  if (!SignInService::IsSignedIn()) engine::SetActive(loadingObject, true);
  SignInThen(loadingObject, [search = std::move(search)] {
    AfterSignIn();
    if (search) search();
  });
}
