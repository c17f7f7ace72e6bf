#pragma once
// The survival fight scene (build index 3): the fight with the survival controller and its
// interface (HUD, buff bar, stone announcements, game-over popup, reward popup, settings).
class SurvivalScene {
 public:
  static void Build();
};
