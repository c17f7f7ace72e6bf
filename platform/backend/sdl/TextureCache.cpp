#include "platform/backend/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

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

std::optional<TextureCache::Texture> TextureCache::Load(const std::string& path) {
  const auto file = engine::Resources::Resolve(path, {".png"});
  if (!file) {
    if (FirstReport(path))
      engine::Debug::LogWarning("picture \"" + path + "\" not found below " + engine::Resources::root() + ": it draws nothing");
    return std::nullopt;
  }
  std::string error;
  const auto bytes = ReadPictureBytes(*file, error);
  SDL_Texture* texture =
      bytes ? IMG_LoadTexture_RW(renderer_, SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
            : nullptr;
  if (!texture) {
    if (bytes) error = "picture " + *file + " is unreadable: " + IMG_GetError();
    if (FirstReport(path)) engine::Debug::LogError(error + ": it draws nothing");
    return std::nullopt;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  Texture out{texture};
  SDL_QueryTexture(texture, nullptr, nullptr, &out.width, &out.height);
  return out;
}

}  // namespace backend::sdl
