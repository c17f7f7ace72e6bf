#include "platform/render/DrawRegistry.h"

#include <algorithm>

namespace render {
namespace {

struct State {
  std::vector<DrawRegistry::Entry> entries;
  uint64_t nextSequence = 0;
  uint64_t sorts = 0;
  bool dirty = false;
};

State& TheState() {
  static State state;
  return state;
}

bool OrderChanged(const State& s) {
  for (const DrawRegistry::Entry& e : s.entries) {
    if (*e.order != e.sortedOrder) return true;
  }
  return false;
}

}  // namespace

void DrawRegistry::Add(const engine::Component* component, Kind kind, const int* order) {
  State& s = TheState();
  // Appending keeps the list sorted when the newcomer's order is not below the last one's: the
  // common case of a scene made back to front needs no sort.
  if (!s.entries.empty() && *order < s.entries.back().sortedOrder) s.dirty = true;
  s.entries.push_back({kind, component, order, *order, s.nextSequence++});
}

void DrawRegistry::Remove(const engine::Component* component) {
  // Erasing keeps the others in their order.
  std::erase_if(TheState().entries, [component](const Entry& e) { return e.component == component; });
}

std::span<const DrawRegistry::Entry> DrawRegistry::Sorted() {
  State& s = TheState();
  if (s.dirty || OrderChanged(s)) {
    for (Entry& e : s.entries) e.sortedOrder = *e.order;
    // Sequences are unique, so a plain sort gives the stable result without a buffer.
    std::sort(s.entries.begin(), s.entries.end(), [](const Entry& a, const Entry& b) {
      return a.sortedOrder != b.sortedOrder ? a.sortedOrder < b.sortedOrder : a.sequence < b.sequence;
    });
    s.dirty = false;
    ++s.sorts;
  }
  return s.entries;
}

uint64_t DrawRegistry::sorts() { return TheState().sorts; }

}  // namespace render
