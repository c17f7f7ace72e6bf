#pragma once
// Small pictures and label texts packed into a few large textures ("pages") of one renderer, so
// that the interface's panels, icons and texts draw in a handful of geometry calls instead of one
// each. Each piece is placed on a shelf with a one-pixel border copied from its own edge, so that
// filtering at its edge never reaches a neighbour. Space is never freed piece by piece: when no
// page has room they are all reset (after the owner's hook has handed over what was drawn from
// them) and what is still needed is placed again, which the generation number tells its owners.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace backend::sdl {

class AtlasPages {
 public:
  // Where a piece lies: its page and its corners in the page's texture coordinates.
  struct Region {
    SDL_Texture* texture = nullptr;
    engine::Vec2 uvMin{0, 0}, uvMax{1, 1};
    // The point of the region at (u, v) of the piece (each 0 to 1).
    engine::Vec2 At(engine::Vec2 uv) const {
      return {uvMin.x + (uvMax.x - uvMin.x) * uv.x, uvMin.y + (uvMax.y - uvMin.y) * uv.y};
    }
  };

  static constexpr int kMaxPages = 2;
  // Pieces larger than this a side keep textures of their own: they would crowd the pages out.
  static constexpr int kMaxPiece = 1024;

  // Pages of `side` pixels a side (at most the renderer's limit) on `renderer`, which must outlive
  // this object.
  AtlasPages(SDL_Renderer* renderer, int side);
  ~AtlasPages();
  AtlasPages(const AtlasPages&) = delete;
  AtlasPages& operator=(const AtlasPages&) = delete;

  // Called before the pages are reset to make room: hands what was drawn from them to the renderer.
  void SetBeforeReset(std::function<void()> hook) { beforeReset_ = std::move(hook); }
  // Copies `piece` (RGBA32) into a page, resetting the pages when none has room; none when it is
  // larger than kMaxPiece or the renderer refuses a page.
  std::optional<Region> Place(SDL_Surface* piece);
  // A fully white texel: plain tints drawn from it batch with the pictures of its page.
  std::optional<Region> White();
  // Forgets every placement, after the hook.
  void Reset();
  // Changes with every Reset, so a placement made before it is known to be stale.
  unsigned generation() const { return generation_; }

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int bottom = 0;  // rows below this are not on a shelf yet
  };
  bool Open();
  std::optional<Region> PlaceOn(Page& page, SDL_Surface* piece);
  std::optional<Region> PlaceAnywhere(SDL_Surface* piece);
  Region RegionOf(const Page& page, int x, int y, int w, int h) const;

  SDL_Renderer* renderer_;
  int side_;
  std::vector<Page> pages_;
  std::optional<Region> white_;
  unsigned generation_ = 0;
  std::function<void()> beforeReset_;
};

}  // namespace backend::sdl
