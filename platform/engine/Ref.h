#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as none (== nullptr, false) once
// the object has been destroyed, so holding one across frames can never dangle.
#include <concepts>
#include <cstddef>
#include <functional>

#include "platform/engine/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Assign(object); }
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), slot_(other.slot_), generation_(other.generation_) {}

  // The object, or nullptr once it is destroyed.
  T* get() const { return (ptr_ && detail::HandleAlive(slot_, generation_)) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Identity (not liveness): two Refs to the same object compare equal even after it is gone.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return slot_ == other.slot_ && generation_ == other.generation_ && IsSet() == other.IsSet();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* object) const { return get() == object; }

  bool IsSet() const { return ptr_ != nullptr; }
  size_t Hash() const { return (static_cast<size_t>(slot_) << 32) ^ generation_; }
  // Orders by identity, so Refs can key ordered maps.
  bool operator<(const Ref& other) const {
    return slot_ != other.slot_ ? slot_ < other.slot_ : generation_ < other.generation_;
  }

 private:
  template <class U>
  friend class Ref;
  void Assign(T* object) {
    ptr_ = object;
    if (object) {
      slot_ = object->handleSlot();
      generation_ = object->handleGeneration();
    }
  }

  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// The component or object behind `from` as a U, or none when it is gone or of another type.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& from) {
  return Ref<U>(dynamic_cast<U*>(from.get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const { return r.Hash(); }
};
