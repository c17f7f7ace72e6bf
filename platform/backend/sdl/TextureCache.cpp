#include "platform/backend/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/backend/sdl/PictureFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace backend::sdl {
namespace {

// Process-wide, so that each new renderer (every screenshot makes one) does not log again.
bool FirstReport(const std::string& path) {
  static std::set<std::string> reported;
  return reported.insert(path).second;
}

// A picture scaled down to fit `maxSide` a side, keeping its proportions; null when SDL cannot.
SDL_Surface* FitInside(SDL_Surface* picture, int maxSide) {
  const double scale = static_cast<double>(maxSide) / std::max(picture->w, picture->h);
  const int w = std::max(1, static_cast<int>(picture->w * scale)), h = std::max(1, static_cast<int>(picture->h * scale));
  SDL_Surface* source = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = source && fitted;
  if (ok) {
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    ok = SDL_BlitScaled(source, nullptr, fitted, nullptr) == 0;
  }
  SDL_FreeSurface(source);
  if (!ok) {
    SDL_FreeSurface(fitted);
    return nullptr;
  }
  return fitted;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    for (int side : {info.max_texture_width, info.max_texture_height}) {
      if (side > 0) maxSide_ = std::min(maxSide_, side);
    }
  }
}

TextureCache::~TextureCache() {
  for (auto& [path, texture] : textures_) {
    if (texture) SDL_DestroyTexture(texture->texture);
  }
}

const TextureCache::Texture* TextureCache::Get(const std::string& path) {
  auto it = textures_.find(path);
  if (it == textures_.end()) it = textures_.emplace(path, Load(path)).first;
  return it->second ? &*it->second : nullptr;
}

std::optional<TextureCache::Texture> TextureCache::Load(const std::string& path) {
  const auto file = engine::Resources::Resolve(path, {".png"});
  if (!file) {
    if (FirstReport(path))
      engine::Debug::LogWarning("picture \"" + path + "\" not found below " + engine::Resources::root() + ": it draws nothing");
    return std::nullopt;
  }
  std::string error;
  const auto bytes = ReadPictureBytes(*file, error);
  SDL_Surface* picture =
      bytes ? IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1) : nullptr;
  if (!picture) {
    if (bytes) error = "picture " + *file + " is unreadable: " + IMG_GetError();
    if (FirstReport(path)) engine::Debug::LogError(error + ": it draws nothing");
    return std::nullopt;
  }
  const int width = picture->w, height = picture->h;
  if (std::max(width, height) > maxSide_) {
    SDL_Surface* fitted = FitInside(picture, maxSide_);
    if (FirstReport(path)) {
      engine::Debug::LogWarning("picture \"" + path + "\" is " + std::to_string(width) + "x" + std::to_string(height) +
                                ", more than " + std::to_string(maxSide_) + " pixels a side: " +
                                (fitted ? "drawn from a copy scaled down to fit" : "it draws nothing"));
    }
    SDL_FreeSurface(picture);
    if (!fitted) return std::nullopt;
    picture = fitted;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture);
  SDL_FreeSurface(picture);
  if (!texture) {
    if (FirstReport(path)) engine::Debug::LogError("picture " + *file + " gives no texture: " + SDL_GetError());
    return std::nullopt;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return Texture{texture, width, height};
}

}  // namespace backend::sdl
