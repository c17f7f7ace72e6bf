#pragma once
// The short on-screen notice of a completed achievement. Lives on a child of its own surviving
// object tree; a copy arriving with a later scene removes that whole tree. A new achievement
// while the notice is up replaces its texts and restarts its time.
#include <string>

#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AchievementManager : public engine::Component {
 public:
  static inline engine::Ref<AchievementManager> instance;

  // The notice: a popup with a title and a description label (set by the scene).
  engine::Ref<PopUp> popup;
  // Seconds of game time the notice stays up.
  double duration = 3;
  // Game time at which the open notice closes.
  double closeTime = 0;

  void Awake() override;
  // Puts the texts on the notice and opens it for `duration` seconds.
  void ShowAchievement(const std::string& titleString, const std::string& descriptionScript);
  void Update() override;
};
