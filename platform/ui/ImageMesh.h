#pragma once
// The triangles that draw an image: the part of its rectangle that a fill shows, with the
// picture's coordinates at each corner (u from the left, v from the top, both 0 to 1).
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace ui {

struct ImageMesh {
  struct Vertex {
    engine::Vec2 position;  // pixels, origin bottom left
    engine::Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<int> indices;  // three per triangle

  // The area the triangles cover, in square pixels.
  float Area() const;
};

// The shown part of `rect` for a fill of `amount` (clamped to [0, 1]): nothing at 0, the whole
// rectangle at 1.
ImageMesh BuildImageMesh(const Rect& rect, Image::FillMethod method, float amount);
// The same into `out`, whose buffers are kept (a renderer reuses one mesh every frame).
void BuildImageMesh(const Rect& rect, Image::FillMethod method, float amount, ImageMesh& out);

// The largest rectangle of the proportions width / height = `aspect` centred in `rect`; `rect`
// itself when `aspect` is not a positive number.
Rect FitAspect(const Rect& rect, float aspect);

}  // namespace ui
