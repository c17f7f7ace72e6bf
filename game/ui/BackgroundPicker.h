#pragma once
// Shows the player's current background (SetupManager::backgroundId, 0 to 2): either one of
// three world objects (`isCamera`) or one of three pictures on an interface image.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

class BackgroundPicker : public engine::Component {
 public:
  bool isCamera = false;
  std::vector<engine::Ref<engine::GameObject>> bgObjects;
  std::vector<std::string> bgSprites;  // resource paths
  engine::Ref<ui::Image> image;

  void Start() override;
  // Puts the current background's picture on `image` (the loading screen calls it at each load).
  void Refresh();
};
