/*
 * Runs the game from one shared World: Step moves the clock, then lets components, timed calls and
 * waiting routines act on it in a fixed order, and the scene and time functions read or change
 * that same state. Callbacks may alter nearly everything while it is being walked, so the loops go
 * by index, by creation order or over copies. Destruction and scene loads are only requested
 * during callbacks and carried out late in the frame, once the phase lists are no longer being
 * walked.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Preload.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {
namespace detail {

World& TheWorld() {
  // Built on first use, so code that runs during static initialisation can already reach it.
  static World world;
  return world;
}

void EngineInternals::RegisterComponent(Component* c, uint8_t phases) {
  auto& w = TheWorld();
  // Numbers only grow, so the components vector is in creation order and order_ can serve as a
  // unique sort key in the phase lists.
  c->order_ = w.nextOrder++;
  c->phases_ = phases;
  w.components.push_back(c);
}

// Keeps the list sorted by order_ with a binary search. It does not look for an existing entry
// before inserting, so callers must pass only real changes, as Relist does. The change counter
// tells a running RunPhase that its index may be stale.
void EngineInternals::SetListed(PhaseList& list, Component* c, bool listed) {
  auto& items = list.items;
  const auto at = std::lower_bound(items.begin(), items.end(), c->order_,
                                   [](const PhaseList::Entry& x, uint64_t order) { return x.order < order; });
  if (listed) items.insert(at, {c->order_, c});
  else if (at != items.end() && at->component == c) items.erase(at);
  ++list.changes;
}

// Brings the phase lists into line with the component's flags; call it after changing any flag
// that it reads. The XOR leaves only the lists that differ: a component in both lists (3) that is
// disabled wants 0, so the change is 3 and both drop it. Requiring started_ keeps Update from
// running before Start.
void EngineInternals::Relist(Component* c) {
  const bool live = c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_;
  const uint8_t want = live ? c->phases_ : 0;
  const uint8_t change = want ^ c->listed_;
  if (!change) return;
  auto& w = TheWorld();
  if (change & kUpdatePhase) SetListed(w.updates, c, want & kUpdatePhase);
  if (change & kLateUpdatePhase) SetListed(w.lateUpdates, c, want & kLateUpdatePhase);
  c->listed_ = want;
}

void EngineInternals::QueueStart(Component* c) {
  // The same component may be queued twice; RunStarts skips the second entry because started_ is
  // set by then.
  if (!c->started_) TheWorld().startQueue.push_back(c);
}

}  // namespace detail

using detail::TheWorld;

namespace detail {

void EngineInternals::RunStarts() {
  auto& w = TheWorld();
  // Starts may create components that start in this same pass.
  for (size_t i = 0; i < w.startQueue.size(); ++i) {
    Component* c = w.startQueue[i];
    // An entry skipped as inactive is still lost in the clear below, so the component has to be
    // queued again before it can start.
    if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    // Set before Relist, which reads it, and before Start, so a Start that disables its own
    // component finds it already listed. Since this pass precedes Update, a new component gets its
    // first Update in the same frame.
    c->started_ = true;
    Relist(c);
    c->Start();
  }
  w.startQueue.clear();
}

// A call may enable, disable, add or destroy components: the pass goes on with the first listed
// component created after the one just called, so one switched on further down the list is still
// called this frame and one switched off is not.
template <class Fn>
void EngineInternals::RunPhase(PhaseList& list, Fn&& fn) {
  auto& items = list.items;
  for (size_t i = 0; i < items.size();) {
    // A copy, because the call may insert or erase entries and move the storage.
    const PhaseList::Entry e = items[i];
    const uint64_t changes = list.changes;
    fn(e.component);
    if (list.changes == changes) {
      ++i;
      continue;
    }
    // With orders 2, 5, 9, suppose the call on 5 removes 2. The list is now 5, 9, and searching
    // past 5 gives index 1, which is 9; a plain increment would give 2 and skip it. The search
    // also works when the called entry itself has gone.
    i = static_cast<size_t>(std::upper_bound(items.begin(), items.end(), e.order,
                                             [](uint64_t o, const PhaseList::Entry& x) { return o < x.order; }) -
                            items.begin());
  }
}

// Picks the due entries first and calls them afterwards, so a call added by a handler waits for a
// later frame even with no delay. The saved indices hold only while handlers append entries or
// mark them cancelled; erasing is left to the end of the pass.
void EngineInternals::RunInvokes() {
  auto& w = TheWorld();
  const double now = w.clock.time;
  std::vector<size_t> due;
  for (size_t i = 0; i < w.invokes.size(); ++i) {
    if (!w.invokes[i].cancelled && w.invokes[i].due <= now) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    const auto& x = w.invokes[a];
    const auto& y = w.invokes[b];
    // Earlier due times go first; equal ones fall back on order, since std::sort does not keep
    // ties in place.
    return x.due != y.due ? x.due < y.due : x.order < y.order;
  });
  for (size_t i : due) {
    if (w.invokes[i].cancelled) continue;  // cancelled by an earlier call this frame
    Component* target = w.invokes[i].target.get();
    // Copied because the handler may add entries and so move this one.
    const std::string name = w.invokes[i].name;
    // Settled before the call, so a handler can cancel its own repetition. Counting from the due
    // time rather than from now avoids drift: due 1.0 with rate 0.5, reached at 1.2, comes next at
    // 1.5, not 1.7. An entry fires at most once per frame.
    if (w.invokes[i].rate > 0) w.invokes[i].due += w.invokes[i].rate;
    else w.invokes[i].cancelled = true;
    if (!target) {
      w.invokes[i].cancelled = true;
      continue;
    }
    target->CallHandler(name, {});
  }
  std::erase_if(w.invokes, [](const detail::InvokeEntry& e) { return e.cancelled || !e.target; });
}

bool EngineInternals::RoutineReady(const Coroutine::promise_type& p, const detail::Clock& clock) {
  switch (p.kind) {
    case Coroutine::WaitKind::NextFrame: return true;
    case Coroutine::WaitKind::GameTime: return clock.time >= p.until;
    case Coroutine::WaitKind::UnscaledTime: return clock.unscaledTime >= p.until;
    // An empty condition counts as met, so such a wait ends at the next pass.
    case Coroutine::WaitKind::Condition: return !p.condition || p.condition();
  }
  return true;
}

void EngineInternals::RunRoutines() {
  auto& w = TheWorld();
  // The count is fixed up front: routines started during this pass are first checked in the next
  // frame.
  const size_t n = w.routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (w.routines[i].stopped) continue;
    Component* owner = w.routines[i].owner.get();
    // Deactivating the object ends its routines for good; they do not resume when it is activated
    // again. Merely disabling the component is not tested here, so its routines go on.
    if (!owner || owner->destroyPending_ || !owner->gameObject().activeInHierarchy()) {
      w.routines[i].stopped = true;
      continue;
    }
    if (RoutineReady(w.routines[i].handle.promise(), w.clock)) detail::EngineInternals::ResumeRoutine(i);
  }
}

// Frees the frames of routines that were stopped or ran to their end. Step calls this after
// RunRoutines, when no routine is executing, because destroying a coroutine that is not suspended
// is undefined.
void EngineInternals::DropStoppedRoutines() {
  auto& w = TheWorld();
  for (auto& r : w.routines) {
    if (r.stopped || r.handle.done()) {
      r.stopped = true;
      r.handle.destroy();
      r.handle = {};
    }
  }
  std::erase_if(w.routines, [](const detail::RoutineEntry& r) { return r.stopped; });
}

void EngineInternals::RunPendingSceneLoad() {
  auto& w = TheWorld();
  if (w.pendingScene < 0) return;
  const int index = w.pendingScene;
  // Cleared before loading, so a LoadScene made by the scene's builder is kept for the next frame.
  w.pendingScene = -1;
  SceneManager::LoadSceneNow(index);
}

}  // namespace detail

namespace detail {

void EngineInternals::ResumeRoutine(size_t index) {
  auto& w = TheWorld();
  Coroutine::Handle h = w.routines[index].handle;
  h.resume();
  // The vector may have grown during the resume: look the entry up again by index.
  if (h.done()) w.routines[index].stopped = true;
}

uint64_t StartNested(Component* owner, Coroutine child) {
  if (!owner) return 0;
  const CoroutineId id = owner->StartCoroutine(std::move(child));
  return RoutineRunning(id.value) ? id.value : 0;
}

bool RoutineRunning(uint64_t id) {
  for (const auto& r : TheWorld().routines) {
    // A finished routine may stay in the list until DropStoppedRoutines, so being found is not
    // enough to count as running.
    if (r.id == id) return !r.stopped && r.handle && !r.handle.done();
  }
  return false;
}

void EngineInternals::ProcessDestruction() {
  auto& w = TheWorld();
  while (w.destroyQueued) {
    // Lowered before the callbacks run, so anything they destroy raises it again and gets another
    // pass.
    w.destroyQueued = false;
    // First every callback (the dying can still see each other), then the handles go.
    std::vector<Component*> dying;
    // Collected first because the callbacks below may add components to the vector being walked.
    for (Component* c : w.components) {
      if (c->destroyPending_ && !c->destroyed_) dying.push_back(c);
    }
    for (Component* c : dying) {
      // Must precede Relist, which then takes the component out of the phase lists; those hold
      // plain pointers that would outlive it.
      c->destroyed_ = true;
      Relist(c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      // A component that never awoke gets no OnDestroy.
      if (c->awoken_) c->OnDestroy();
    }
    // The plain pointers go before the owning ones further down, so neither list is left pointing
    // at a freed component.
    std::erase_if(w.components, [](Component* c) { return c->destroyed_; });
    std::erase_if(w.startQueue, [](Component* c) { return c->destroyed_; });
    for (auto& go : w.objects) {
      auto& list = go->components_;
      std::erase_if(list, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& go : w.objects) {
      if (go->destroyPending_) doomed.push_back(std::move(go));
    }
    std::erase_if(w.objects, [](const std::unique_ptr<GameObject>& go) { return !go; });
    // Every doomed transform is unlinked while all of them still exist, so surviving parents drop
    // their dead children and no destructor meets a link to an object freed before it.
    for (auto& go : doomed) go->transform_.DetachFromParent();
    for (auto& go : doomed) go->transform_.children_.clear();
    doomed.clear();
  }
}

}  // namespace detail

void Engine::Step(float dt) {
  auto& w = TheWorld();
  if (dt < 0) dt = 0;
  auto& clock = w.clock;
  clock.unscaledDeltaTime = dt;
  clock.unscaledTime += dt;
  // A dt of 0.02 at scale 0.5 adds 0.02 to unscaled time and 0.01 to game time. The totals are
  // doubles, so small steps still count after long runs.
  clock.deltaTime = dt * clock.Scale();
  clock.time += static_cast<double>(clock.deltaTime);
  ++clock.frameCount;

  w.inFrame = true;
  using detail::EngineInternals;
  EngineInternals::RunStarts();
  EngineInternals::RunPhase(w.updates, [](Component* c) { c->Update(); });
  EngineInternals::RunInvokes();
  EngineInternals::RunRoutines();
  EngineInternals::DropStoppedRoutines();
  EngineInternals::RunPhase(w.lateUpdates, [](Component* c) { c->LateUpdate(); });
  // Comes before the scene load, so objects destroyed this frame are gone when the next scene is
  // built.
  detail::EngineInternals::ProcessDestruction();
  EngineInternals::RunPendingSceneLoad();
  // Before the frame is drawn: what a scene (just loaded or not) listed to have ready.
  Preload::Run(Preload::frameBudget());
  w.inFrame = false;
  for (size_t i = 0; i < w.endOfFrameHooks.size(); ++i) w.endOfFrameHooks[i]();
}

void Engine::Reset() {
  auto& w = TheWorld();
  for (auto& go : w.objects) {
    if (!go->transform_.parent()) Destroy(go.get());
  }
  // Runs while clock, routines and delayed calls still exist, since OnDisable and OnDestroy may
  // use them. The creation counter and the pause interceptor are not reset.
  detail::EngineInternals::ProcessDestruction();
  for (auto& r : w.routines) {
    if (r.handle) r.handle.destroy();
  }
  w.routines.clear();
  w.invokes.clear();
  w.startQueue.clear();
  w.clock = {};
  w.activeScene = -1;
  w.pendingScene = -1;
  w.endOfFrameHooks.clear();
  Preload::Reset();
}

std::vector<GameObject*> Engine::RootObjects() {
  std::vector<GameObject*> roots;
  RootObjects(roots);
  return roots;
}

void Engine::RootObjects(std::vector<GameObject*>& out) {
  out.clear();
  for (auto& go : TheWorld().objects) {
    if (!go->transform_.parent() && !go->destroyPending_) out.push_back(go.get());
  }
}

size_t Engine::objectCount() { return TheWorld().objects.size(); }
size_t Engine::componentCount() { return TheWorld().components.size(); }

void Engine::AddEndOfFrameHook(std::function<void()> fn) { TheWorld().endOfFrameHooks.push_back(std::move(fn)); }

namespace {

std::function<bool(bool)>& PauseInterceptor() {
  static std::function<bool(bool)> interceptor;
  return interceptor;
}

}  // namespace

void Engine::SetPauseInterceptor(std::function<bool(bool paused)> interceptor) {
  PauseInterceptor() = std::move(interceptor);
}

void Engine::SetApplicationPaused(bool paused) {
  if (PauseInterceptor() && PauseInterceptor()(paused)) return;
  DeliverApplicationPause(paused);
}

void Engine::DeliverApplicationPause(bool paused) {
  // A copy, because a callback may add components; those added now are not told. The pointers stay
  // valid only if no callback runs ProcessDestruction.
  auto list = TheWorld().components;
  for (Component* c : list) {
    if (!c->destroyed_) c->OnApplicationPause(paused);
  }
}

void Engine::NotifyQuit() {
  auto list = TheWorld().components;
  for (Component* c : list) {
    if (!c->destroyed_) c->OnApplicationQuit();
  }
}

// ---- scenes

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
  // Registering an index again replaces its name and builder.
  TheWorld().scenes[buildIndex] = {std::move(name), std::move(build)};
}

bool SceneManager::IsRegistered(int buildIndex) { return TheWorld().scenes.count(buildIndex) > 0; }

void SceneManager::LoadScene(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    Debug::LogError("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  // Only a request: Step carries it out at the end of the frame, and the last one made before then
  // wins.
  TheWorld().pendingScene = buildIndex;
}

void SceneManager::LoadSceneNow(int buildIndex) {
  auto& w = TheWorld();
  auto it = w.scenes.find(buildIndex);
  if (it == w.scenes.end()) {
    Debug::LogError("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  for (GameObject* root : Engine::RootObjects()) {
    if (!root->survivesSceneLoad()) Destroy(root);
  }
  // Flushed at once rather than at the end of the frame, so the builder starts with only the
  // surviving objects. The active index is set before building, so the builder already sees its
  // own scene as active.
  detail::EngineInternals::ProcessDestruction();
  w.activeScene = buildIndex;
  if (it->second.build) it->second.build();
}

Scene SceneManager::GetActiveScene() {
  auto& w = TheWorld();
  auto it = w.scenes.find(w.activeScene);
  return {w.activeScene, it == w.scenes.end() ? std::string() : it->second.name};
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(TheWorld().scenes.size()); }

// ---- time

float Time::time() { return static_cast<float>(TheWorld().clock.time); }
float Time::deltaTime() { return TheWorld().clock.deltaTime; }
float Time::unscaledTime() { return static_cast<float>(TheWorld().clock.unscaledTime); }
float Time::unscaledDeltaTime() { return TheWorld().clock.unscaledDeltaTime; }
float Time::timeScale() { return TheWorld().clock.Scale(); }
// Negative values and NaN both fail the comparison and become 0, so game time cannot run
// backwards.
void Time::SetTimeScale(float scale) { TheWorld().clock.timeScale = scale > 0 ? scale : 0; }
bool Time::paused() { return TheWorld().clock.paused; }
void Time::SetPaused(bool paused) { TheWorld().clock.paused = paused; }
int Time::frameCount() { return TheWorld().clock.frameCount; }
// The float version grows coarse: near 100000 seconds neighbouring floats lie about 0.008 apart.
double Time::timeExact() { return TheWorld().clock.time; }
double Time::unscaledTimeExact() { return TheWorld().clock.unscaledTime; }

Time::Snapshot Time::Capture() {
  const auto& c = TheWorld().clock;
  return {c.time, c.unscaledTime, c.deltaTime, c.unscaledDeltaTime, c.timeScale, c.frameCount};
}

// The paused flag is not part of a snapshot, so restoring leaves it as it is.
void Time::Restore(const Snapshot& s) {
  auto& c = TheWorld().clock;
  c.time = s.time;
  c.unscaledTime = s.unscaledTime;
  c.deltaTime = s.deltaTime;
  c.unscaledDeltaTime = s.unscaledDeltaTime;
  c.timeScale = s.timeScale > 0 ? s.timeScale : 0;
  c.frameCount = s.frameCount;
}

// ---- coroutine promise

void Coroutine::promise_type::unhandled_exception() {
  try {
    // Rethrows the current exception so the handlers below can tell its type. Nothing leaves this
    // function, so the error ends only this routine, which then counts as done, and the frame goes
    // on.
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("a waiting routine failed: ") + e.what());
  } catch (...) {
    Debug::LogError("a waiting routine failed with an unknown error");
  }
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
  kind = WaitKind::GameTime;
  // At time 10.0 a wait of 0.5 stores 10.5; RoutineReady lets the routine go on in the first frame
  // whose game time has reached that.
  until = TheWorld().clock.time + w.seconds;
  return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
  kind = WaitKind::UnscaledTime;
  until = TheWorld().clock.unscaledTime + w.seconds;
  return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
  kind = WaitKind::Condition;
  condition = std::move(w.condition);
  // Suspends even if the condition already holds; it is first tested in a later RunRoutines pass.
  return {};
}

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
  kind = WaitKind::NextFrame;
  return {};
}

}  // namespace engine
