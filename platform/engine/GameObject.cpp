/*
 * Creates scene objects and keeps their active state and their components' callbacks in step. The
 * World owns each object, and each object owns its components. A component gets Awake once, when
 * its object is first active, and then OnEnable and OnDisable in turn, with enabledCalled_
 * remembering which came last. Switching an object spreads down the transform tree, while Destroy
 * only sets flags that ProcessDestruction acts on later.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
  auto& world = detail::TheWorld();
  world.objects.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  GameObject& go = *world.objects.back();
  if (parent) go.transform_.SetParent(parent);
  return go;
}

Ref<GameObject> GameObject::Find(std::string_view path) {
  const size_t slash = path.find('/');
  // For Root/Child/Leaf, first is Root and Child/Leaf goes to the transform's Find. A root without
  // a matching child is passed over for the next one of that name.
  const std::string_view first = path.substr(0, slash);
  for (auto& go : detail::TheWorld().objects) {
    if (go->destroyPending_ || go->transform_.parent() || go->name_ != first) continue;
    if (slash == std::string_view::npos) return Ref<GameObject>(go.get());
    if (Transform* t = go->transform_.Find(path.substr(slash + 1))) return Ref<GameObject>(&t->gameObject());
  }
  return {};
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, uint8_t phases) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  detail::EngineInternals::RegisterComponent(raw, phases);
  if (!activeInHierarchy_) return;  // Awake waits for the first activation
  raw->awoken_ = true;
  raw->Awake();
  // Checked again because Awake may have disabled or destroyed the component or switched the
  // object off.
  if (raw->enabled_ && !raw->destroyPending_ && activeInHierarchy_) {
    raw->enabledCalled_ = true;
    raw->OnEnable();
    detail::EngineInternals::QueueStart(raw);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.parent();
  const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  // Ends the walk where nothing changes: a child switched off by itself stays inactive when its
  // parent comes on, and so does everything below it.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // The phase lists are corrected before any handler runs, so a running phase skips what was just
  // switched off.
  for (auto& c : components_) detail::EngineInternals::Relist(c.get());
  if (now) ActivateComponents(); else DeactivateComponents();
  // Children copied: a handler may re-parent while we walk.
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::ActivateComponents() {
  // By index, since Awake and OnEnable may add components and make the vector move.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
      c->enabledCalled_ = true;
      c->OnEnable();
      detail::EngineInternals::QueueStart(c);
    }
  }
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
}

void GameObject::SendMessage(std::string_view name, const std::any& value) {
  if (!activeInHierarchy_ || destroyPending_) return;
  // By index: a handler may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_) c->CallHandler(name, value);
  }
}

void GameObject::DontDestroyOnLoad() {
  if (transform_.parent()) {
    Debug::LogWarning("DontDestroyOnLoad on " + name_ + ": only root objects survive scene loads");
    return;
  }
  survivesSceneLoad_ = true;
}

void GameObject::MarkDestroyed() {
  // Marks the whole subtree, so Destroy need only be given the top object.
  for (Transform* child : transform_.children()) child->gameObject().MarkDestroyed();
  destroyPending_ = true;
  for (auto& c : components_) c->destroyPending_ = true;
}

void Destroy(GameObject* object) {
  // A second call changes nothing. The object stays in place until ProcessDestruction, which does
  // nothing unless destroyQueued is set.
  if (!object || object->destroyPending()) return;
  object->MarkDestroyed();
  detail::TheWorld().destroyQueued = true;
}

void Destroy(const Ref<GameObject>& object) { Destroy(object.get()); }

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

void Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  detail::TheWorld().destroyQueued = true;
}

}  // namespace engine
