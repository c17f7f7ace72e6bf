/*
 * Copies surfaces into shared textures and answers with the texture coordinates where each landed.
 * Place rejects what can never fit, then tries the open pages in order, then a new page, and as a
 * last resort resets them all and tries once more. Within a page, shelves are rows stacked
 * downwards and filled from left to right. A reset keeps the textures and clears only the
 * bookkeeping, so later pieces overwrite old pixels and earlier regions become stale.
 */
#include "platform/backend/sdl/AtlasPages.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace backend::sdl {
namespace {

constexpr int kBorder = 1;
constexpr int kWhiteSide = 4;  // a block, not a texel: filtering at its centre sees only white

// `piece` with a border of `kBorder` pixels copied from its own edge: the block that goes on a shelf.
std::vector<Uint32> Bordered(SDL_Surface* piece) {
  // Clamping repeats the edge pixels: for w = 3, the five block columns read source columns 0, 0,
  // 1, 2, 2.
  const int w = piece->w, h = piece->h, bw = w + 2 * kBorder, bh = h + 2 * kBorder;
  std::vector<Uint32> block(static_cast<size_t>(bw) * static_cast<size_t>(bh));
  SDL_LockSurface(piece);
  for (int y = 0; y < bh; ++y) {
    const int sy = std::clamp(y - kBorder, 0, h - 1);
    // The pitch counts bytes and may exceed w * 4, so the row is found on a byte pointer before
    // the cast.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(piece->pixels) + sy * piece->pitch);
    Uint32* out = block.data() + static_cast<size_t>(y) * static_cast<size_t>(bw);
    for (int x = 0; x < bw; ++x) out[x] = row[std::clamp(x - kBorder, 0, w - 1)];
  }
  SDL_UnlockSurface(piece);
  return block;
}

}  // namespace

AtlasPages::AtlasPages(SDL_Renderer* renderer, int side) : renderer_(renderer), side_(side) {}

AtlasPages::~AtlasPages() {
  for (Page& p : pages_) SDL_DestroyTexture(p.texture);
}

bool AtlasPages::Open() {
  if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, side_, side_);
  if (!texture) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  pages_.push_back({texture, {}, 0});
  return true;
}

AtlasPages::Region AtlasPages::RegionOf(const Page& page, int x, int y, int w, int h) const {
  const float s = static_cast<float>(side_);
  return {page.texture,
          {static_cast<float>(x) / s, static_cast<float>(y) / s},
          {static_cast<float>(x + w) / s, static_cast<float>(y + h) / s}};
}

std::optional<AtlasPages::Region> AtlasPages::PlaceOn(Page& page, SDL_Surface* piece) {
  const int bw = piece->w + 2 * kBorder, bh = piece->h + 2 * kBorder;
  // The lowest shelf it fits on wastes the least height; else a new shelf below the others.
  Shelf* best = nullptr;
  for (Shelf& s : page.shelves) {
    // A block 18 high takes a shelf of height 20 over one of 40; on equal heights the upper shelf
    // wins.
    if (s.height >= bh && s.x + bw <= side_ && (!best || s.height < best->height)) best = &s;
  }
  if (!best) {
    if (page.bottom + bh > side_) return std::nullopt;
    page.shelves.push_back({page.bottom, bh, 0});
    page.bottom += bh;
    best = &page.shelves.back();
  }
  const std::vector<Uint32> block = Bordered(piece);
  const SDL_Rect at{best->x, best->y, bw, bh};
  if (SDL_UpdateTexture(page.texture, &at, block.data(), bw * 4) != 0) return std::nullopt;
  // Advanced only after the upload succeeded, so a failed one leaves these columns free.
  best->x += bw;
  // The region leaves the border out: a 30 pixel wide piece whose block starts at x = 0 spans
  // pixels 1 to 31.
  return RegionOf(page, at.x + kBorder, at.y + kBorder, piece->w, piece->h);
}

std::optional<AtlasPages::Region> AtlasPages::PlaceAnywhere(SDL_Surface* piece) {
  for (Page& page : pages_) {
    if (auto r = PlaceOn(page, piece)) return r;
  }
  if (!Open()) return std::nullopt;
  return PlaceOn(pages_.back(), piece);
}

std::optional<AtlasPages::Region> AtlasPages::Place(SDL_Surface* piece) {
  if (!piece || piece->w <= 0 || piece->h <= 0 || piece->w > kMaxPiece || piece->h > kMaxPiece) return std::nullopt;
  // Checked before any placing, since a piece too big for an empty page would otherwise reset the
  // pages for nothing.
  if (piece->w + 2 * kBorder > side_ || piece->h + 2 * kBorder > side_) return std::nullopt;
  if (auto r = PlaceAnywhere(piece)) return r;
  if (pages_.empty()) return std::nullopt;  // the renderer made no page
  Reset();
  return PlaceAnywhere(piece);
}

std::optional<AtlasPages::Region> AtlasPages::White() {
  if (white_) return white_;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, kWhiteSide, kWhiteSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (!block) return std::nullopt;
  SDL_FillRect(block, nullptr, 0xffffffffu);
  const auto placed = Place(block);
  SDL_FreeSurface(block);
  if (!placed) return std::nullopt;
  // Its centre only, so that no filtering reaches its edge.
  const engine::Vec2 c = placed->At({0.5f, 0.5f});
  // Set after Place, which may itself reset the pages and clear white_. Both corners are the same
  // point, so At gives it for any uv.
  white_ = Region{placed->texture, c, c};
  return white_;
}

void AtlasPages::Reset() {
  // The hook must run first, while the pages still hold the pixels that pending drawing refers to.
  if (beforeReset_) beforeReset_();
  for (Page& p : pages_) {
    p.shelves.clear();
    p.bottom = 0;
  }
  white_.reset();
  ++generation_;
}

}  // namespace backend::sdl
