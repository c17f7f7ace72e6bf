#include "game/core/SceneLoader.h"

#include "platform/engine/SceneManager.h"

void SceneLoader::LoadScene(int no) {
  sceneNo = no + 1;
  engine::SceneManager::LoadScene(sceneNo);
}

void SceneLoader::Load(int no) {
  if (instance) instance->LoadScene(no);
  else engine::SceneManager::LoadScene(no + 1);
}
