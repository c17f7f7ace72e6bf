#pragma once
// Pictures and sounds a scene lists so that they are loaded before its first frame is drawn,
// rather than at the moment something first shows or plays them. The engine loads what is listed
// at the end of each frame (after a scene load), all of it unless a frame budget is set: a loading
// screen that covers the scene may set one and show progress() while the work spreads over frames.
// Each kind is loaded by the layer that can: sounds by platform/audio, pictures by a window's
// renderer. A kind without a loader (pictures in a headless run) is passed over.
#include <functional>
#include <limits>
#include <string>

namespace engine {

class Preload {
 public:
  enum class Kind { Picture, Sound };
  using Loader = std::function<void(const std::string& path)>;
  static constexpr double kWhole = std::numeric_limits<double>::infinity();

  // Lists the resource at `path` (as the loaders take it: "Sprites/Blood", "Audio/hitSword0").
  // Listing one that waits already does nothing.
  static void Add(Kind kind, std::string path);
  // Sets who loads `kind` (the loader caches what it loads); an empty one takes the loader away.
  static void SetLoader(Kind kind, Loader loader);
  static bool HasLoader(Kind kind);

  // Loads listed resources, oldest first, until none waits or `budgetSeconds` have passed (at
  // least one is loaded); returns whether none waits.
  static bool Run(double budgetSeconds = kWhole);
  // How far the current list is: loaded / listed since the list was last empty; 1 when nothing
  // waits.
  static float progress();
  static size_t waiting();

  // What the engine spends on the list at the end of each frame (default: all of it).
  static double frameBudget();
  static void SetFrameBudget(double seconds);

  // Forgets the list and the budget; the loaders stay. Tests call it between cases.
  static void Reset();
};

}  // namespace engine
