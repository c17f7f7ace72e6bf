#include "game/ads/ShopManager.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"

void SceneBuilders::Packs() {
  using menu::T;
  SharedServices::Add();
  ShellScene::Build("Packs", T("packs"), T("packsComingSoon"), {{"ShopButton", T("shop"), [] { ShopManager::OpenShop(); }}},
                    true);
}
