#pragma once
// Label texts drawn with SDL_ttf into textures of one renderer, one per label, made again only
// when its text (its revision), pixel size, colour, alignment or room for lines changes. Colour
// tags colour their runs; the label's own colour fills the rest. Lines are aligned inside the
// texture as the label says. Without a font file every label draws nothing (one log line for the
// whole process).
#include <cstdint>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace ui {
class Label;
}

namespace backend::sdl {

class LabelTextures {
 public:
  struct Text {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
  };

  // The textures belong to `renderer`, which must outlive this object.
  explicit LabelTextures(SDL_Renderer* renderer);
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
};

}  // namespace backend::sdl
