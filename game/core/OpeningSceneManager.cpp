/*
 * Loads build index 1, which SceneLoader reaches as scene 0, on start.
 */
#include "game/core/OpeningSceneManager.h"

#include "platform/engine/SceneManager.h"

void OpeningSceneManager::Start() { engine::SceneManager::LoadScene(1); }
