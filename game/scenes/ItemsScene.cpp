#include "game/ads/ShopManager.h"
#include "game/core/SceneLoader.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"

void SceneBuilders::Items() {
  using menu::T;
  SharedServices::Add();
  ShellScene::Build("Items", T("items"), T("itemsComingSoon"),
                    {{"SurvivalButton", T("play"), [] { SceneLoader::Load(2); }},
                     {"PacksButton", T("packs"), [] { SceneLoader::Load(4); }},
                     {"ShopButton", T("shop"), [] { ShopManager::OpenShop(); }}},
                    true);
}
