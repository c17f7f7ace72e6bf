#pragma once
// The frame loop. One frame: the Start of new components, Update of every active component,
// delayed calls and waiting routines, LateUpdate, destruction of what was destroyed during the
// frame, then a pending scene load and the pictures and sounds scenes listed (Preload.h). Input
// is fed before Step and drawing happens after it.
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class GameObject;

class Engine {
 public:
  // Advances game and unscaled time by `dt` (game time by dt × time scale) and runs one frame.
  static void Step(float dt);
  // Destroys every object (surviving ones too), drops delayed calls and routines and rewinds the
  // clock. Registered scenes stay. Tests call it between cases.
  static void Reset();
  // Every live root object, in creation order.
  static std::vector<GameObject*> RootObjects();
  // The same into `out` (cleared first, its capacity kept), for callers that ask every frame.
  static void RootObjects(std::vector<GameObject*>& out);
  static size_t objectCount();
  static size_t componentCount();
  // Runs `fn` at the end of every frame, after destruction (the runner's script and dump hooks).
  static void AddEndOfFrameHook(std::function<void()> fn);
  // Pauses or resumes the application as its host reports it (a window minimised, a script):
  // OnApplicationPause on every component, unless an interceptor takes it first.
  static void SetApplicationPaused(bool paused);
  // OnApplicationPause on every component, past any interceptor (a recorded pause played back).
  static void DeliverApplicationPause(bool paused);
  // While set, the host's pauses go to `interceptor` first; it returns true when it has taken the
  // pause, which then reaches no component. An empty function removes it.
  static void SetPauseInterceptor(std::function<bool(bool paused)> interceptor);
  // Sends OnApplicationQuit to every component.
  static void NotifyQuit();
};

}  // namespace engine
