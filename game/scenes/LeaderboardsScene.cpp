#include "game/core/SceneLoader.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"

void SceneBuilders::Leaderboards() {
  using menu::T;
  SharedServices::Add();
  ShellScene::Build("Leaderboards", T("rankings"), T("rankingsComingSoon"),
                    {{"MainMenuButton", T("mainMenu"), [] { SceneLoader::Load(0); }}}, false);
}
