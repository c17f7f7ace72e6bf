#pragma once
// The main menu's banner that says when progress is not being saved, and why: the data folder
// is held by another running copy of the game, cannot be written (read-only, full, not a
// folder), or writes to it have started failing. Hidden while saving works. It looks again
// every half second, so a disk that fills up during the session shows too.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SaveProblemNotice : public engine::Component {
 public:
  static inline engine::Ref<SaveProblemNotice> instance;

  engine::Ref<engine::GameObject> banner;
  engine::Ref<ui::Label> text;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The text shown, empty while the banner is hidden.
  std::string Shown() const;

 private:
  void Refresh();
  float nextLook_ = 0;
};
