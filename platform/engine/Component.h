#pragma once
// Base of every behaviour attached to a scene object. The engine calls, in this order: Awake when
// the component first exists on an active object, OnEnable each time it becomes active and enabled,
// Start once before its first Update, Update and LateUpdate every frame while active and enabled,
// OnDisable, and OnDestroy at the end of the frame in which it (or its object) was destroyed.
// The frame keeps lists of the components whose class defines Update or LateUpdate (found when
// the component is added), so a component that only holds state costs the frame nothing.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {
namespace detail {
struct EngineInternals;
}

class GameObject;
class Transform;
class Coroutine;

// Identifies a running waiting routine so that it can be stopped.
struct CoroutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active together with all its parents.
  bool isActiveAndEnabled() const;

  // Named handlers: SendMessage and Invoke reach a component through these names.
  using Handler = std::function<void(const std::any&)>;
  void RegisterHandler(std::string name, Handler handler);
  // Registers a member taking one argument; the sent value must hold exactly that type.
  template <class C, class Arg>
  void RegisterHandler(std::string name, void (C::*method)(Arg));
  template <class C>
  void RegisterHandler(std::string name, void (C::*method)());
  // Calls the handler of that name if there is one; returns whether there was.
  bool CallHandler(std::string_view name, const std::any& value);
  bool HasHandler(std::string_view name) const;

  // Calls the handler `name` after `delay` seconds of game time (scaled, so not while paused).
  void Invoke(std::string name, float delay);
  // The same, then again every `rate` seconds.
  void InvokeRepeating(std::string name, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  // Runs the routine now up to its first wait; it then resumes from the frame loop until it ends,
  // is stopped, or this component is destroyed or its object deactivated.
  CoroutineId StartCoroutine(Coroutine routine);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

 private:
  friend class GameObject;
  friend class Engine;
  friend struct detail::EngineInternals;
  friend void Destroy(Component* component);
  struct NamedHandler {
    std::string name;
    Handler handler;
  };

  GameObject* gameObject_ = nullptr;
  std::vector<NamedHandler> handlers_;
  uint64_t order_ = 0;     // creation order: the order of the frame's calls
  uint8_t phases_ = 0;     // the frame calls this component's class defines (detail::Phase bits)
  uint8_t listed_ = 0;     // the frame lists it is on now
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyPending_ = false;
  bool destroyed_ = false;
};

namespace detail {

enum Phase : uint8_t { kUpdatePhase = 1, kLateUpdatePhase = 2 };

// Which of Update and LateUpdate class T defines (itself or through a base below Component), read
// from the type of its member: a class that does not define one only inherits Component's. When
// the member cannot be named from here (hidden, overloaded, ambiguous), the call is kept.
template <class T>
constexpr uint8_t PhasesOf() {
  using Plain = void (Component::*)();
  uint8_t phases = kUpdatePhase | kLateUpdatePhase;
  if constexpr (requires { &T::Update; }) {
    if constexpr (std::is_same_v<decltype(&T::Update), Plain>) phases &= ~kUpdatePhase;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (std::is_same_v<decltype(&T::LateUpdate), Plain>) phases &= ~kLateUpdatePhase;
  }
  return phases;
}

}  // namespace detail

template <class C, class Arg>
void Component::RegisterHandler(std::string name, void (C::*method)(Arg)) {
  using Plain = std::remove_cvref_t<Arg>;
  std::string label = name;
  RegisterHandler(std::move(name), [this, method, label](const std::any& value) {
    const Plain* arg = std::any_cast<Plain>(&value);
    if (!arg) {
      Debug::LogError("message " + label + " carries the wrong type of value for its receiver");
      return;
    }
    (static_cast<C*>(this)->*method)(*arg);
  });
}

template <class C>
void Component::RegisterHandler(std::string name, void (C::*method)()) {
  RegisterHandler(std::move(name), [this, method](const std::any&) { (static_cast<C*>(this)->*method)(); });
}

}  // namespace engine
