#pragma once
// Every live drawable component (sprite, skeleton, line, weapon trail) in drawing order, kept up
// to date as they are made and destroyed, so a frame neither searches the world for them nor
// sorts them again. Drawing order: lower sorting order first, equal orders in creation order.
// Renderers add themselves when made and leave when destroyed; a frame calls Sorted(), which sorts
// again only when a renderer came, went or changed its order since the last call. Whether one is
// visible this frame is for the caller to ask: switched-off renderers stay listed.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Component;
}

namespace render {

class DrawRegistry {
 public:
  enum class Kind : uint8_t { Sprite, Skeleton, Line, Trail };

  struct Entry {
    Kind kind;
    const engine::Component* component;
    const int* order;  // the renderer's own sorting order, read each frame
    int sortedOrder;   // the order it had when last sorted
    uint64_t sequence; // creation order
  };

  // `order` must live as long as `component` (it is the component's field).
  static void Add(const engine::Component* component, Kind kind, const int* order);
  static void Remove(const engine::Component* component);

  // Every listed renderer in drawing order.
  static std::span<const Entry> Sorted();
  // How many times Sorted() has sorted (a steady scene stops adding to it).
  static uint64_t sorts();
};

}  // namespace render
