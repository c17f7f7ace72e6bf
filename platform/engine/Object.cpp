#include "platform/engine/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  uint32_t generation = 1;
  bool used = false;
};

struct HandleTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
  uint32_t live = 0;
};

// Never destroyed: objects held by other statics (the world, class-level Refs) may release
// their handles during exit, after this file's statics would otherwise be gone.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

Object::Object() {
  auto& t = Table();
  if (t.free.empty()) {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  } else {
    slot_ = t.free.back();
    t.free.pop_back();
  }
  t.slots[slot_].used = true;
  generation_ = t.slots[slot_].generation;
  ++t.live;
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (released_) return;
  released_ = true;
  auto& t = Table();
  Slot& s = t.slots[slot_];
  s.used = false;
  ++s.generation;
  t.free.push_back(slot_);
  --t.live;
}

namespace detail {
bool HandleAlive(uint32_t slot, uint32_t generation) {
  const auto& t = Table();
  return slot < t.slots.size() && t.slots[slot].used && t.slots[slot].generation == generation;
}
uint32_t LiveHandleCount() { return Table().live; }
}  // namespace detail

}  // namespace engine
