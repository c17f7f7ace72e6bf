#include "game/core/OpeningSceneManager.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "platform/engine/GameObject.h"

// The opening: the services come up, and the main menu follows at once.
void SceneBuilders::Opening() {
  SharedServices::Add();
  engine::GameObject::Create("OpeningSceneManager").AddComponent<OpeningSceneManager>();
}
