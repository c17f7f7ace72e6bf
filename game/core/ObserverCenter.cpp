/*
 * Holds registrations by key and a queue of pending deliveries, both under one lock. A post copies
 * the current receivers and their handler names into the queue, and LateUpdate hands the records
 * out in posting order. Destroyed objects leave through the ObserverRemover that registration
 * attaches.
 */
#include "game/core/ObserverCenter.h"

#include <exception>

#include "game/core/ObserverRemover.h"
#include "platform/engine/Log.h"

ObserverCenter::~ObserverCenter() { OnDestroy(); }

ObserverCenter& ObserverCenter::GetInstance() {
  if (ObserverCenter* bus = instance.load(std::memory_order_acquire)) return *bus;
  auto& go = engine::GameObject::Create("ObserverCenter");
  go.transform().SetPosition({0, 0, 0});
  go.DontDestroyOnLoad();
  ObserverCenter& bus = go.AddComponent<ObserverCenter>();
  // Release pairs with the acquire loads, so a thread that sees the pointer also sees the finished
  // bus.
  instance.store(&bus, std::memory_order_release);
  return bus;
}

void ObserverCenter::OnDestroy() {
  ObserverCenter* self = this;
  // Clears the pointer only if it still names this bus, so destroying a second one leaves the
  // current one reachable; the destructor's repeat call then changes nothing.
  instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void ObserverCenter::AddObserver(const std::string& key, const std::string& methodName, engine::GameObject& obj) {
  {
    const std::lock_guard<std::recursive_mutex> hold(lockObj_);
    auto& list = observers[key];
    const engine::Ref<engine::GameObject> ref(&obj);
    bool found = false;
    for (auto& r : list) {
      if (r.obj == ref) {
        r.methodName = methodName;
        found = true;
        break;
      }
    }
    if (!found) list.push_back({ref, methodName});
  }
  // One remover per object is enough, since it drops the registrations under every key.
  if (!obj.GetComponent<ObserverRemover>()) obj.AddComponent<ObserverRemover>();
}

void ObserverCenter::PostMessage(const std::string& key, std::any data) {
  const std::lock_guard<std::recursive_mutex> hold(lockObj_);
  auto it = observers.find(key);
  if (it == observers.end()) return;
  // Whether a receiver still exists is known only to the main thread; a record posted from
  // elsewhere is checked when it is delivered, where a gone receiver is skipped.
  const bool checkReceivers = std::this_thread::get_id() == mainThread_;
  auto shared = std::make_shared<const std::any>(std::move(data));
  for (const auto& r : it->second) {
    if (checkReceivers && r.obj == nullptr) {
      engine::Debug::Log(key + " has a null object");
      continue;
    }
    try {
      // The handler name is fixed here: registering again under another name before delivery does
      // not change records already queued.
      notifications.push_back({r.methodName, shared, r.obj});
    } catch (const std::exception& e) {
      engine::Debug::Log(key + " is inactive. Ex:" + e.what());
    }
  }
}

void ObserverCenter::RemoveObserver(const engine::GameObject& obj) {
  const std::lock_guard<std::recursive_mutex> hold(lockObj_);
  const engine::Ref<engine::GameObject> ref(const_cast<engine::GameObject*>(&obj));
  for (auto& [key, list] : observers) {
    // Records already queued stay; Deliver skips them once their receiver is gone.
    std::erase_if(list, [&](const Registration& r) { return r.obj == ref; });
  }
}

void ObserverCenter::LateUpdate() {
  std::unique_lock<std::recursive_mutex> hold(lockObj_, std::try_to_lock);
  if (!hold.owns_lock()) return;  // another thread is posting: the records wait a frame
  Deliver();
}

void ObserverCenter::Deliver() {
  // Taken out first: a handler that posts appends to a fresh list, never to the one walked here.
  std::vector<Notification> batch;
  batch.swap(notifications);
  for (const auto& n : batch) {
    // Resolved per record, just before the call: an earlier handler in this batch may have
    // destroyed this receiver.
    if (engine::GameObject* receiver = n.receiver.get()) receiver->SendMessage(n.methodName, *n.data);
  }
}

size_t ObserverCenter::pendingCount() {
  const std::lock_guard<std::recursive_mutex> hold(lockObj_);
  return notifications.size();
}

size_t ObserverCenter::observerCount(std::string_view key) {
  const std::lock_guard<std::recursive_mutex> hold(lockObj_);
  auto it = observers.find(std::string(key));
  return it == observers.end() ? 0 : it->second.size();
}
