#pragma once
// Draws the interface over the world: every canvas in its order, each element in hierarchy order
// (see ui/InterfaceLayout.h). Images draw their picture, or a plain tint without one, tinted by
// their colour, cut to their fill and faded by their canvas groups; a picture that is missing
// draws nothing. Labels draw their text (LabelTextures) aligned in their rectangle, at their font
// size in canvas units, faded by their canvas groups. Pictures up to AtlasPages::kMaxPiece a side
// and the texts share the atlas pages, so that a screen draws in a few geometry calls.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/AtlasPages.h"
#include "platform/backend/sdl/LabelTextures.h"
#include "platform/backend/sdl/Painter.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/InterfaceLayout.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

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
  ~InterfaceRenderer();
  InterfaceRenderer(const InterfaceRenderer&) = delete;
  InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

  // Draws the interface on a width × height target through `painter`.
  void Draw(Painter& painter, int width, int height);

 private:
  void DrawImage(Painter& painter, const ui::Image& image, const ui::LaidOutElement& at, int height);
  void DrawLabel(Painter& painter, const ui::Label& label, const ui::LaidOutElement& at, int height);

  // A picture as the interface draws it: on a page, or in a texture of its own when too large.
  struct Picture {
    SDL_Surface* kept = nullptr;  // what goes on a page again after a reset
    SDL_Texture* own = nullptr;
    AtlasPages::Region region;
    unsigned generation = 0;
    int width = 0, height = 0;
  };
  const Picture* GetPicture(const std::string& path);

  SDL_Renderer* renderer_;
  TextureCache& pictures_;
  AtlasPages pages_;
  LabelTextures labels_;
  std::unordered_map<std::string, Picture> pictureEntries_;  // none for a missing picture
  std::unordered_map<std::string, bool> missing_;
  // Reused frame to frame.
  std::vector<ui::LaidOutElement> layout_;
  ui::ImageMesh mesh_;
  std::vector<TexturedPoint> points_;
};

}  // namespace backend::sdl
