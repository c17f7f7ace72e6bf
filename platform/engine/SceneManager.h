#pragma once
// Scenes by build index. A scene is a function that builds its objects; loading one destroys every
// object that does not survive scene loads, at the end of the current frame, then builds the scene.
#include <functional>
#include <string>

namespace engine {

struct Scene {
  int buildIndex = -1;
  std::string name;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Registers (or replaces) the builder of a build index.
  static void Register(int buildIndex, std::string name, Builder build);
  static bool IsRegistered(int buildIndex);
  // Loads the scene at the end of this frame. An unknown index is logged and ignored.
  static void LoadScene(int buildIndex);
  // Loads at once, outside the frame loop (start-up and tests).
  static void LoadSceneNow(int buildIndex);
  static Scene GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace engine
