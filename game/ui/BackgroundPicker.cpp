/*
 * Shows the chosen background by switching world objects or by changing an image's sprite, with
 * the index checked before either list is read.
 */
#include "game/ui/BackgroundPicker.h"

#include "game/data/SetupManager.h"
#include "platform/engine/Log.h"

namespace {

// An index the lists lack is logged and leaves what is shown.
bool InRange(size_t size) {
  const int id = SetupManager::backgroundId;
  if (id >= 0 && static_cast<size_t>(id) < size) return true;
  engine::Debug::LogWarning("BackgroundPicker has no background " + std::to_string(id));
  return false;
}

}  // namespace

void BackgroundPicker::Start() {
  if (!isCamera) {
    Refresh();
    return;
  }
  if (!InRange(bgObjects.size())) return;
  // Runs only after the range check, so a bad index does not leave every background switched off.
  for (const auto& o : bgObjects) engine::SetActive(o, false);
  engine::SetActive(bgObjects[static_cast<size_t>(SetupManager::backgroundId)], true);
}

void BackgroundPicker::Refresh() {
  if (!image || !InRange(bgSprites.size())) return;
  image->sprite = bgSprites[static_cast<size_t>(SetupManager::backgroundId)];
}
