#pragma once
// Where a painter hands its finished batches: the SDL renderer unless another sink is given. A
// sink of one's own records what a frame submits (draw calls, vertices) without rasterising it,
// so the cost of building a frame can be measured apart from the renderer that draws it.
#include <span>

#include "platform/render/BlendMode.h"

struct SDL_Texture;
struct SDL_Vertex;

namespace backend::sdl {

class GeometrySink {
 public:
  virtual ~GeometrySink() = default;
  // One draw call: triangles of `texture` (none: plain colours), three `indices` into `vertices`
  // each, in pixels (origin top left). The spans are valid only during the call.
  virtual void Submit(SDL_Texture* texture, render::BlendMode blend, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices) = 0;
};

}  // namespace backend::sdl
