#include "game/ads/UsageEvents.h"
#include "game/core/SceneLoader.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"

void SceneBuilders::Duel() {
  using menu::T;
  SharedServices::Add();
  ShellScene::Build("Duel", T("duel"), T("duelsComingSoon"),
                    {{"MainMenuButton", T("mainMenu"), [] { SceneLoader::Load(0); }}}, false);
  UsageEvents::Record(UsageEvents::kDuelStarted);
}
