#pragma once
// A scene object: a name, an active flag, a transform and a list of components. Objects are created
// through GameObject::Create and owned by the engine; hold them as Ref<GameObject>.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace detail {
struct EngineInternals;
}

class GameObject : public Object {
 public:
  // Creates an active object at the origin of its parent (or of the world).
  static GameObject& Create(std::string name, Transform* parent = nullptr);
  // The first object in the loaded world with this name or object path ("Root/Child"), or none.
  static Ref<GameObject> Find(std::string_view path);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component; Awake and OnEnable run at once when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // The first component of type T (or derived), or nullptr.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Calls the handler `name` on every component of this object (skipped when it is inactive).
  void SendMessage(std::string_view name, const std::any& value = {});

  // Keeps this object (it must be a root) when another scene loads.
  void DontDestroyOnLoad();
  bool survivesSceneLoad() const { return survivesSceneLoad_; }
  bool destroyPending() const { return destroyPending_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend struct detail::EngineInternals;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> c, uint8_t phases);
  void RefreshActiveInHierarchy();
  void ActivateComponents();
  void DeactivateComponents();
  void MarkDestroyed();
  friend void Destroy(GameObject* object);

  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivesSceneLoad_ = false;
  bool destroyPending_ = false;
};

// Marks an object (with its children) or a component for destruction at the end of the frame.
void Destroy(GameObject* object);
void Destroy(const Ref<GameObject>& object);
void Destroy(Component* component);
// Switches `object` on or off; nothing when it is none (destroyed or never set).
void SetActive(const Ref<GameObject>& object, bool active);

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  AttachComponent(std::move(owned), detail::PhasesOf<T>());
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyPending_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_.children()) {
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  }
  for (const Transform* child : transform_.children()) {
    auto more = child->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace engine
