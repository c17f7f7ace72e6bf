#pragma once
// Label texts drawn with SDL_ttf onto the interface's atlas pages (a text too large for them gets a
// texture of its own), made again only when its text (its revision), pixel size, colour,
// alignment or room for lines changes, or when the pages were reset. Colour
// tags colour their runs; the label's own colour fills the rest. Lines are aligned inside the
// texture as the label says. Without a font file every label draws nothing (one log line for the
// whole process).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/backend/sdl/AtlasPages.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ui {
class Label;
}

namespace backend::sdl {

class LabelTextures {
 public:
  struct Text {
    AtlasPages::Region region;
    int width = 0, height = 0;  // pixels
  };

  // Texts go on `pages` where they fit, else into textures of `renderer`; both must outlive this
  // object.
  LabelTextures(SDL_Renderer* renderer, AtlasPages& pages);
  ~LabelTextures();
  LabelTextures(const LabelTextures&) = delete;
  LabelTextures& operator=(const LabelTextures&) = delete;

  // The label's text with letters `pixels` high, broken into lines no wider than `lineWidth`
  // pixels (0: only at line breaks); null for an empty text, a size below one pixel or no font.
  const Text* Get(const ui::Label& label, int pixels, int lineWidth);
  // Frees the textures of labels not asked for since the last sweep. Call once per frame.
  void Sweep();

 private:
  struct Entry;
  std::unordered_map<uint64_t, std::unique_ptr<Entry>> entries_;
  SDL_Renderer* renderer_;
  AtlasPages& pages_;
};

}  // namespace backend::sdl
