/*
 * Implements a component's enabling, named handlers, delayed calls and coroutines. Handlers live
 * in the component itself, but delayed calls and coroutines are entries in the shared world, tied
 * to their component by a Ref. Invoke depends on a handler registered beforehand under that name.
 * Cancelling or stopping only marks entries, which leaves the order and indices of the lists
 * intact.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Comes before the early return, so a change on an inactive object is passed on as well.
  detail::EngineInternals::Relist(this);
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending_) return;
  if (enabled && !enabledCalled_) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // Set before the call, so that SetEnabled(false) inside OnEnable finds it and delivers the
    // matching OnDisable.
    enabledCalled_ = true;
    OnEnable();
    detail::EngineInternals::QueueStart(this);
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::RegisterHandler(std::string name, Handler handler) {
  for (auto& h : handlers_) {
    if (h.name == name) {
      // A second registration under a name replaces the first, so names stay unique and
      // CallHandler can stop at its first match.
      h.handler = std::move(handler);
      return;
    }
  }
  handlers_.push_back({std::move(name), std::move(handler)});
}

bool Component::CallHandler(std::string_view name, const std::any& value) {
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].name == name) {
      // Copied: the handler may register further handlers and move the vector.
      Handler h = handlers_[i].handler;
      h(value);
      return true;
    }
  }
  return false;
}

bool Component::HasHandler(std::string_view name) const {
  for (const auto& h : handlers_) {
    if (h.name == name) return true;
  }
  return false;
}

void Component::Invoke(std::string name, float delay) { InvokeRepeating(std::move(name), delay, 0); }

void Component::InvokeRepeating(std::string name, float delay, float rate) {
  if (!HasHandler(name)) {
    Debug::LogError("Invoke: " + gameObject_->name() + " has no handler named " + name);
    return;
  }
  auto& w = detail::TheWorld();
  // The due time is absolute on the game clock: a delay of 1.5 at time 12 gives 13.5. A rate of 0
  // or below is stored as 0, the value Invoke passes for a single call.
  w.invokes.push_back({Ref<Component>(this), std::move(name), w.clock.time + delay,
                       rate > 0 ? rate : 0, w.invokeOrder++, false});
}

void Component::CancelInvoke() {
  for (auto& e : detail::TheWorld().invokes) {
    if (e.target == Ref<Component>(this)) e.cancelled = true;
  }
}

void Component::CancelInvoke(std::string_view name) {
  for (auto& e : detail::TheWorld().invokes) {
    if (e.target == Ref<Component>(this) && e.name == name) e.cancelled = true;
  }
}

bool Component::IsInvoking(std::string_view name) const {
  for (const auto& e : detail::TheWorld().invokes) {
    if (!e.cancelled && e.target.get() == this && e.name == name) return true;
  }
  return false;
}

CoroutineId Component::StartCoroutine(Coroutine routine) {
  Coroutine::Handle h = routine.Release();
  if (!h) return {};
  if (destroyPending_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
    Debug::LogWarning("StartCoroutine on " + (gameObject_ ? gameObject_->name() : std::string("?")) +
                      ": the object is inactive or destroyed, the routine does not run");
    // Release handed the coroutine to this method, so a refused one has to be destroyed here.
    h.destroy();
    return {};
  }
  h.promise().owner = this;
  auto& w = detail::TheWorld();
  const uint64_t id = w.nextRoutineId++;
  w.routines.push_back({h, Ref<Component>(this), id, false});
  // The entry is stored before the first stretch runs and passed by index, which stays good if the
  // routine starts others and the vector moves its elements.
  detail::EngineInternals::ResumeRoutine(w.routines.size() - 1);
  // It may have ended in its first stretch; the entry is then dropped after the frame's pass.
  return CoroutineId{id};
}

void Component::StopCoroutine(CoroutineId id) {
  for (auto& r : detail::TheWorld().routines) {
    // Ids come from one counter for the whole world, so no owner check is needed; an id whose
    // entry is gone matches nothing.
    if (r.id == id.value) r.stopped = true;
  }
}

void Component::StopAllCoroutines() {
  for (auto& r : detail::TheWorld().routines) {
    if (r.owner.get() == this) r.stopped = true;
  }
}

}  // namespace engine
