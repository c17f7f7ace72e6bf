#pragma once
// Draws the interface over the world: every canvas in its order, each element in hierarchy order
// (see ui/InterfaceLayout.h). Images draw their picture, or a plain tint without one, tinted by
// their colour, cut to their fill and faded by their canvas groups; a picture that is missing
// draws nothing. Labels draw their text (LabelTextures) aligned in their rectangle, at their font
// size in canvas units, faded by their canvas groups.
#include <vector>

#include "platform/backend/sdl/LabelTextures.h"
#include "platform/backend/sdl/Painter.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/InterfaceLayout.h"

struct SDL_Renderer;

namespace ui {
class Image;
class Label;
}

namespace backend::sdl {

class Painter;
class TextureCache;

class InterfaceRenderer {
 public:
  // Pictures come from `pictures`; both it and `renderer` must outlive this object.
  InterfaceRenderer(SDL_Renderer* renderer, TextureCache& pictures);

  // Draws the interface on a width × height target through `painter`.
  void Draw(Painter& painter, int width, int height);

 private:
  void DrawImage(Painter& painter, const ui::Image& image, const ui::LaidOutElement& at, int height);
  void DrawLabel(Painter& painter, const ui::Label& label, const ui::LaidOutElement& at, int height);

  TextureCache& pictures_;
  LabelTextures labels_;
  // Reused frame to frame.
  std::vector<ui::LaidOutElement> layout_;
  ui::ImageMesh mesh_;
  std::vector<TexturedPoint> points_;
};

}  // namespace backend::sdl
