#pragma once
// The builders of the seven scenes, one file each; Scenes::RegisterAll registers them by build
// index. Every builder first adds the shared services (SharedServices.h).
class SceneBuilders {
 public:
  static void Opening();
  static void MainMenu();
  static void Items();
  static void Survival();
  static void Duel();
  static void Packs();
  static void Leaderboards();
};
