#include "platform/backend/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>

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

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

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

namespace {

std::optional<std::string> ReadResource(const std::string& path, std::string& file) {
  const auto found = engine::Resources::Resolve(path, {".png"});
  if (!found) {
    if (FirstReport(path))
      engine::Debug::LogWarning("picture \"" + path + "\" not found below " + engine::Resources::root() + ": it draws nothing");
    return std::nullopt;
  }
  file = *found;
  std::string error;
  auto bytes = ReadPictureBytes(file, error);
  if (!bytes && FirstReport(path)) engine::Debug::LogError(error + ": it draws nothing");
  return bytes;
}

}  // namespace

const std::vector<engine::Color>* TextureCache::Palette(const std::string& path) {
  auto it = palettes_.find(path);
  if (it == palettes_.end()) it = palettes_.emplace(path, LoadPalette(path)).first;
  return it->second ? &*it->second : nullptr;
}

std::optional<std::vector<engine::Color>> TextureCache::LoadPalette(const std::string& path) {
  std::string file;
  const auto bytes = ReadResource(path, file);
  if (!bytes) return std::nullopt;
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!rgba) {
    if (FirstReport(path)) engine::Debug::LogError("picture " + file + " is unreadable: " + IMG_GetError() + ": it draws nothing");
    return std::nullopt;
  }
  std::vector<engine::Color> row;
  const int width = std::min(rgba->w, kMaxPalette);
  SDL_LockSurface(rgba);
  const auto* px = static_cast<const Uint8*>(rgba->pixels);
  for (int x = 0; x < width; ++x)
    row.push_back({px[4 * x] / 255.f, px[4 * x + 1] / 255.f, px[4 * x + 2] / 255.f, px[4 * x + 3] / 255.f});
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return row;
}

std::optional<TextureCache::Texture> TextureCache::Load(const std::string& path) {
  std::string file;
  const auto bytes = ReadResource(path, file);
  if (!bytes) return std::nullopt;
  SDL_Texture* texture = IMG_LoadTexture_RW(renderer_, SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (!texture) {
    if (FirstReport(path)) engine::Debug::LogError("picture " + file + " is unreadable: " + IMG_GetError() + ": it draws nothing");
    return std::nullopt;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  Texture out{texture};
  SDL_QueryTexture(texture, nullptr, nullptr, &out.width, &out.height);
  return out;
}

}  // namespace backend::sdl
