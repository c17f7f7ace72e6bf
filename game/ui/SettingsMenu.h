#pragma once
// The settings popup: pauses the game while it is open (time scale 0, the fight's input off) and
// resumes it on closing. This cut has no switches yet; the settings screen brings them.
#include "game/combat/InputManager.h"
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

class SettingsMenu : public PopUp {
 public:
  // The settings popup of the loaded scene.
  static inline engine::Ref<SettingsMenu> current;

  void Open() override {
    PopUp::Open();
    if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(false);
    engine::Time::SetTimeScale(0);
  }
  void Close() override {
    PopUp::Close();
    if (InputManager* input = InputManager::instance.get()) input->gameObject().SetActive(true);
    engine::Time::SetTimeScale(1);
  }
};
