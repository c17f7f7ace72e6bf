#pragma once
// The process-wide deferred message bus. Posting queues one record per registered receiver;
// late in the frame the bus calls each receiver's named handler with the posted data.
#include <any>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/core/Notification.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class ObserverCenter : public engine::Component {
 public:
  ~ObserverCenter() override;

  // The one bus; created on first use on its own surviving object "ObserverCenter". The first
  // use must be on the main thread; once the bus exists any thread may call this. The bus must
  // outlive every thread that posts to it.
  static ObserverCenter& GetInstance();
  // The bus if it exists; never creates it (for removers during shut-down).
  static ObserverCenter* Existing() { return instance.load(std::memory_order_acquire); }

  // Registers `obj` to receive `key` through its handler `methodName`; a second registration of
  // the same object under the same key replaces the method name. Main thread only.
  void AddObserver(const std::string& key, const std::string& methodName, engine::GameObject& obj);
  // Queues a delivery of `data` for every live receiver of `key`. Safe from any thread.
  void PostMessage(const std::string& key, std::any data = {});
  // Drops every registration of `obj`. Main thread only.
  void RemoveObserver(const engine::GameObject& obj);

  void LateUpdate() override;
  void OnDestroy() override;

  // Guards the queue and the registrations; exposed so tests can hold it from another thread.
  std::recursive_mutex& lockObj() { return lockObj_; }
  size_t pendingCount();
  size_t observerCount(std::string_view key);

 private:
  struct Registration {
    engine::Ref<engine::GameObject> obj;
    std::string methodName;
  };
  // Runs the queued records; the caller holds the lock.
  void Deliver();

  // Not a Ref: a Ref reads the engine's handle table, which only the main thread may touch, and
  // posting threads reach the bus through here. The bus clears it itself when it is destroyed.
  static inline std::atomic<ObserverCenter*> instance{nullptr};
  // Registrations keep insertion order: deliveries follow the order of registration.
  std::unordered_map<std::string, std::vector<Registration>> observers;
  std::vector<Notification> notifications;
  // Recursive so that a handler posting or registering during delivery on the main thread does
  // not deadlock; such posts go to the fresh queue and are delivered in the next pass. The
  // registrations are guarded too: another thread's post walks them.
  std::recursive_mutex lockObj_;
  // The thread that made the bus, the one that runs the frame: only it may ask whether a
  // receiver still exists at post time.
  const std::thread::id mainThread_ = std::this_thread::get_id();
};
