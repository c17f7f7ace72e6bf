#pragma once
// Base of everything a Ref can point at (scene objects and components). Each object owns a slot in
// the handle table; destroying the object bumps the slot's generation, which turns every Ref to it
// into none without the Ref having to be told.
#include <cstdint>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

 protected:
  // Makes every Ref to this object read as none. Called once the object is really destroyed.
  void ReleaseHandle();

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool released_ = false;
};

namespace detail {
// True while the object that took (slot, generation) has not been destroyed. Main thread only.
bool HandleAlive(uint32_t slot, uint32_t generation);
// Number of live handles; tests use it to check that nothing leaks.
uint32_t LiveHandleCount();
}  // namespace detail

}  // namespace engine
