/*
 * Turns a label's text into a picture that can be drawn as one quad. Get looks the label up by its
 * handle and returns the kept picture while Entry::Matches holds; otherwise it breaks the text
 * into lines, renders the coloured pieces with SDL_ttf, stamps them into one block and puts that
 * on the atlas pages or in a texture of its own. Fonts come from a process-wide set keyed by pixel
 * size. Sweep, run after the frame's Get calls, drops entries whose `used` flag was not set since
 * the sweep before.
 */
#include "platform/backend/sdl/LabelTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/backend/sdl/FontFile.h"
#include "platform/engine/Log.h"
#include "platform/ui/ColorTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

namespace backend::sdl {
namespace {

constexpr int kMaxPixels = 512;        // letters taller than this are drawn at this size
constexpr int kMaxTextureSide = 8192;  // beyond this a text is cut

// The font at every size asked for, opened once for the whole process.
class Fonts {
 public:
  // The first call builds the set, so the font search and SDL_ttf's start wait until a label needs
  // them.
  static TTF_Font* Get(int pixels) {
    static Fonts fonts;
    return fonts.Open(pixels);
  }

 private:
  Fonts() {
    path_ = FindFontFile();
    if (path_.empty()) {
      engine::Debug::LogWarning("no DejaVuSans.ttf (package fonts-dejavu-core) found: labels draw no text");
      return;
    }
    if (TTF_Init() != 0) {
      engine::Debug::LogError(std::string("cannot start SDL_ttf: ") + TTF_GetError() + ": labels draw no text");
      // An empty path is the mark for "no usable font": Open tests it before touching SDL_ttf,
      // which did not start here.
      path_.clear();
      return;
    }
    started_ = true;
  }
  ~Fonts() {
    // Fonts have to be closed while SDL_ttf is still running, so this loop comes before TTF_Quit.
    for (auto& [size, font] : fonts_) {
      if (font) TTF_CloseFont(font);
    }
    if (started_) TTF_Quit();
  }

  TTF_Font* Open(int pixels) {
    if (path_.empty()) return nullptr;
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path_.c_str(), pixels);
    if (!font && !failureLogged_) {
      engine::Debug::LogError("cannot open font " + path_ + ": " + TTF_GetError());
      failureLogged_ = true;
    }
    // A failed size is stored as null too, so later requests for it return at once instead of
    // trying the file again.
    return fonts_[pixels] = font;
  }

  std::string path_;
  std::map<int, TTF_Font*> fonts_;
  bool started_ = false;
  bool failureLogged_ = false;
};

// Alpha is left at 255 because Stamp applies the piece's own alpha; using it here as well would
// fade the letters twice. Channels round to nearest: 0.5 gives 127.5 + 0.5 = 128.
SDL_Color Opaque(const engine::Color& c) {
  auto u8 = [](float v) { return static_cast<Uint8>(engine::mathf::Clamp01(v) * 255.0f + 0.5f); };
  return {u8(c.r), u8(c.g), u8(c.b), 255};
}

float Measure(TTF_Font* font, std::string_view text) {
  int w = 0, h = 0;
  // The view need not end in a zero byte, which SDL_ttf expects, hence the copy. A failed
  // measurement counts as width 0.
  return TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0;
}

// Copies a rendered piece into the block at (x, y), its alpha times `alpha`. Pieces may overlap by
// a pixel or two; the more opaque pixel wins so that neither darkens the other's edge.
void Stamp(SDL_Surface* block, SDL_Surface* piece, int x, int y, float alpha) {
  // RGBA32 means the bytes lie as R, G, B, A on every platform, which the indexing by 0 to 3 below
  // relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(piece, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row) {
    const int by = y + row;
    // Rows and columns outside the block are skipped, which is how a text beyond kMaxTextureSide
    // gets cut.
    if (by < 0 || by >= block->h) continue;
    const auto* src = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch;
    auto* dst = static_cast<Uint8*>(block->pixels) + by * block->pitch;
    for (int col = 0; col < rgba->w; ++col) {
      const int bx = x + col;
      if (bx < 0 || bx >= block->w) continue;
      const Uint8* s = src + col * 4;
      Uint8* d = dst + bx * 4;
      // A fully covered pixel (255) of a piece with alpha 0.5 becomes 128; it replaces a stored
      // 100 but leaves a stored 200 alone.
      const auto a = static_cast<Uint8>(static_cast<float>(s[3]) * alpha + 0.5f);
      if (a > d[3]) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = a;
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

int LineOffset(ui::Label::HorizontalAlign align, int blockWidth, float lineWidth) {
  // With a block of 100 and a line of 60, room is 40: right starts at 40, centre at 20. Room turns
  // negative when the block was capped, so a right-aligned line then loses its beginning instead
  // of its end.
  const float room = static_cast<float>(blockWidth) - lineWidth;
  if (align == ui::Label::HorizontalAlign::Left) return 0;
  return static_cast<int>(std::lround(align == ui::Label::HorizontalAlign::Right ? room : room / 2));
}

}  // namespace

struct LabelTextures::Entry {
  unsigned revision = 0;
  int pixels = 0, lineWidth = 0;
  engine::Color color;
  ui::Label::HorizontalAlign align = ui::Label::HorizontalAlign::Left;
  Text text;
  SDL_Texture* own = nullptr;  // a text too large for the pages
  unsigned generation = 0;     // of the pages, for a text on them
  bool used = true;

  Entry() = default;
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    if (own) SDL_DestroyTexture(own);
  }
  // The page generation matters just for texts on a page: a texture of its own survives a reset,
  // and an entry without a texture records that nothing could be drawn, which a reset does not
  // change.
  bool Matches(const ui::Label& l, int px, int width, unsigned pagesGeneration) const {
    return revision == l.revision() && pixels == px && lineWidth == width && color == l.color() &&
           align == l.horizontalAlign() && (own || !text.region.texture || generation == pagesGeneration);
  }
};

LabelTextures::LabelTextures(SDL_Renderer* renderer, AtlasPages& pages) : renderer_(renderer), pages_(pages) {}

LabelTextures::~LabelTextures() = default;

void LabelTextures::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second->used) {
      it = entries_.erase(it);
    } else {
      // Cleared for the coming frame; Get sets it again. A new entry starts as used, so it
      // survives the sweep of the frame that made it.
      it->second->used = false;
      ++it;
    }
  }
}

const LabelTextures::Text* LabelTextures::Get(const ui::Label& label, int pixels, int lineWidth) {
  if (label.text().empty() || pixels < 1) return nullptr;
  // Clamped before the comparison, so requests for 600 and 700 pixels share the entry made at 512.
  pixels = std::min(pixels, kMaxPixels);
  // A label is known by its handle, which no later object reuses.
  const uint64_t key = (static_cast<uint64_t>(label.handleSlot()) << 32) | label.handleGeneration();
  std::unique_ptr<Entry>& entry = entries_[key];
  if (entry && entry->Matches(label, pixels, lineWidth, pages_.generation())) {
    entry->used = true;
    return entry->text.region.texture ? &entry->text : nullptr;
  }
  // The key fields are filled in before anything can fail, so the early returns below leave an
  // entry that matches next time and answers null without rendering again.
  entry = std::make_unique<Entry>();
  entry->revision = label.revision();
  entry->pixels = pixels;
  entry->lineWidth = lineWidth;
  entry->color = label.color();
  entry->align = label.horizontalAlign();
  TTF_Font* font = Fonts::Get(pixels);
  if (!font) return nullptr;
  const auto lines = ui::BreakLines(ui::ParseColorTags(label.text(), label.color()), static_cast<float>(lineWidth),
                                    [font](std::string_view t) { return Measure(font, t); });
  const int skip = TTF_FontLineSkip(font);
  float widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.width);
  // Rounded up so the last column of the widest line is kept.
  const int w = std::min(static_cast<int>(std::ceil(widest)), kMaxTextureSide);
  const int h = std::min(skip * static_cast<int>(lines.size()), kMaxTextureSide);
  if (w <= 0 || h <= 0) return nullptr;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!block) return nullptr;
  SDL_FillRect(block, nullptr, 0);
  SDL_LockSurface(block);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int offset = LineOffset(label.horizontalAlign(), w, lines[i].width);
    for (const auto& piece : lines[i].pieces) {
      SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, piece.text.c_str(), Opaque(piece.color));
      if (!drawn) continue;
      Stamp(block, drawn, offset + static_cast<int>(std::lround(piece.x)), static_cast<int>(i) * skip, piece.color.a);
      SDL_FreeSurface(drawn);
    }
  }
  SDL_UnlockSurface(block);
  if (auto placed = pages_.Place(block)) {
    SDL_FreeSurface(block);
    // Read after Place, since placing can itself reset the pages and change the generation.
    entry->generation = pages_.generation();
    entry->text = {*placed, w, h};
    return &entry->text;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, block);
  SDL_FreeSurface(block);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  entry->own = texture;
  entry->text = {{texture}, w, h};
  return &entry->text;
}

}  // namespace backend::sdl
