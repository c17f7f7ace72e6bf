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
  bool paused = false;
  // The scale game time runs at: held at 0 while paused, whatever scale is set.
  float Scale() const { return paused ? 0 : timeScale; }
};

// The components one frame pass calls: those whose class defines the call and that are started,
// enabled, not yet destroyed and on an active object, in creation order.
struct PhaseList {
  struct Entry {
    uint64_t order;  // the component's creation order, kept beside it for the searches
    Component* component;
  };
  std::vector<Entry> items;
  uint64_t changes = 0;  // counts insertions and removals, so a running pass notices them
};

struct World {
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<Component*> components;  // creation order: the update order
  uint64_t nextOrder = 1;
  PhaseList updates, lateUpdates;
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
  static void RegisterComponent(Component* c, uint8_t phases);
  // Puts `c` on or takes it off the frame's lists after a change of what they depend on.
  static void Relist(Component* c);
  static void SetListed(PhaseList& list, Component* c, bool listed);
  static void QueueStart(Component* c);
  static void RunStarts();
  template <class Fn>
  static void RunPhase(PhaseList& list, Fn&& fn);
  static void RunInvokes();
  static bool RoutineReady(const Coroutine::promise_type& p, const Clock& clock);
  static void RunRoutines();
  static void DropStoppedRoutines();
  static void RunPendingSceneLoad();
  static void ResumeRoutine(size_t index);
  static void ProcessDestruction();
};

}  // namespace engine::detail
