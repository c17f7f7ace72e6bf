#pragma once
// Internal state of the engine shared by its .cpp files. Not for game code.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace engine::detail {

struct InvokeEntry {
  Ref<Component> target;
  std::string name;
  double due = 0;
  double rate = 0;  // > 0 repeats
  uint64_t order = 0;
  bool cancelled = false;
};

struct RoutineEntry {
  Coroutine::Handle handle;
  Ref<Component> owner;
  uint64_t id = 0;
  bool stopped = false;
};

struct SceneDef {
  std::string name;
  SceneManager::Builder build;
};

struct Clock {
  double time = 0, unscaledTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  int frameCount = 0;
};

struct World {
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<Component*> components;  // creation order: the update order
  std::vector<Component*> startQueue;
  bool destroyQueued = false;
  std::vector<InvokeEntry> invokes;
  uint64_t invokeOrder = 0;
  std::vector<RoutineEntry> routines;
  uint64_t nextRoutineId = 1;
  Clock clock;
  std::map<int, SceneDef> scenes;
  int activeScene = -1;
  int pendingScene = -1;
  std::vector<std::function<void()>> endOfFrameHooks;
  bool inFrame = false;
};

World& TheWorld();

// The frame's passes; a friend of the object classes.
struct EngineInternals {
  static void RegisterComponent(Component* c);
  static void QueueStart(Component* c);
  static void RunStarts();
  template <class Fn>
  static void ForEachActive(Fn&& fn);
  static void RunInvokes();
  static bool RoutineReady(const Coroutine::promise_type& p, const Clock& clock);
  static void RunRoutines();
  static void DropStoppedRoutines();
  static void RunPendingSceneLoad();
  static void ResumeRoutine(size_t index);
  static void ProcessDestruction();
};

}  // namespace engine::detail
