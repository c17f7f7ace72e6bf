#pragma once
// Pictures as textures of one renderer, loaded once per resource path: "Sprites/Shadow" reads
// <assets>/Sprites/Shadow.png. A missing or unreadable picture logs one line per path for the
// whole process and draws nothing. No texture is larger than kMaxTextureSide a side (the limit of
// many phone GPUs) or the renderer's own limit: a larger picture is scaled down to fit, with one
// line, and keeps its size as a picture, so it is laid out and drawn as large as before.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace backend::sdl {

class FirstPictures;

class TextureCache {
 public:
  static constexpr int kMaxTextureSide = 2048;

  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels of the picture (the texture may hold fewer)
  };

  // The textures belong to `renderer`, which must outlive the cache.
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture at resource `path`, or null when it is missing or unreadable.
  const Texture* Get(const std::string& path);
  // The first row of the picture at `path` as colours (a palette: recolouring masks), or null
  // when it is missing or unreadable (logged once, as for textures). Rows wider than kMaxPalette
  // are cut there.
  static constexpr int kMaxPalette = 256;
  const std::vector<engine::Color>* Palette(const std::string& path);
  // The picture at `path` decoded, scaled down to fit maxSide() a side, with its own size in
  // `width` and `height` (and the file it came from in `file`); null when missing or unreadable
  // (logged once, as for textures). Free it with SDL_FreeSurface.
  SDL_Surface* LoadSurface(const std::string& path, int& width, int& height, std::string* file = nullptr);
  // Pictures are taken from `ahead` when it has them decoded, and each one decoded is noted
  // there; null (the default) decodes everything here. `ahead` must outlive the cache or be unset.
  void SetFirstPictures(FirstPictures* ahead) { ahead_ = ahead; }
  // Loads the picture now, so that drawing it later costs no load (engine::Preload's loader).
  void Preload(const std::string& path) { Get(path); }
  // The largest texture side this cache makes.
  int maxSide() const { return maxSide_; }

 private:
  std::optional<Texture> Load(const std::string& path);
  std::optional<std::vector<engine::Color>> LoadPalette(const std::string& path);

  SDL_Surface* Decode(const std::string& path, std::string& file);

  SDL_Renderer* renderer_;
  FirstPictures* ahead_ = nullptr;
  int maxSide_ = kMaxTextureSide;
  std::unordered_map<std::string, std::optional<Texture>> textures_;
  std::unordered_map<std::string, std::optional<std::vector<engine::Color>>> palettes_;
};

}  // namespace backend::sdl
