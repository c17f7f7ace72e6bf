/*
 * Turns resource paths into renderer textures and colour rows, and remembers each answer, failures
 * included. Get and Palette look in their own map first and load only on a miss. Textures pass
 * from Load through LoadSurface to Decode, which tries the pictures decoded ahead before reading
 * the bytes; palettes read the bytes directly and skip the size limit. Each step that fails
 * returns nothing, and the step that found the cause logs it through a set shared by the whole
 * process.
 */
#include "platform/backend/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/backend/sdl/FirstPictures.h"
#include "platform/backend/sdl/PictureFile.h"
#include "platform/backend/sdl/PngCheck.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace backend::sdl {
namespace {

// Process-wide, so that each new renderer (every screenshot makes one) does not log again.
bool FirstReport(const std::string& path) {
  static std::set<std::string> reported;
  // insert reports true only for a path not yet in the set. The set doesn't tell messages apart: a
  // path logged as scaled down stays silent if it later fails.
  return reported.insert(path).second;
}

// A picture scaled down to fit `maxSide` a side, keeping its proportions; null when SDL cannot.
SDL_Surface* FitInside(SDL_Surface* picture, int maxSide) {
  // The longer side lands on maxSide: 4096x1024 with a limit of 2048 gives 0.5, so 2048x512. A
  // side that would round down to 0, as in a 5000x1 strip, is kept at 1.
  const double scale = static_cast<double>(maxSide) / std::max(picture->w, picture->h);
  const int w = std::max(1, static_cast<int>(picture->w * scale)), h = std::max(1, static_cast<int>(picture->h * scale));
  SDL_Surface* source = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = source && fitted;
  if (ok) {
    // Copies alpha as it is; blending would mix the pixels with the empty target and darken
    // translucent ones.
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
    // A limit of 0 means the renderer states none. The smaller side limit wins for both
    // directions: 1024x4096 gives 1024.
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

// A failed load is stored as an empty optional, so it isn't tried again. The returned pointer
// survives later loads, since unordered_map doesn't move its elements when it grows.
const TextureCache::Texture* TextureCache::Get(const std::string& path) {
  auto it = textures_.find(path);
  if (it == textures_.end()) it = textures_.emplace(path, Load(path)).first;
  return it->second ? &*it->second : nullptr;
}

namespace {

std::optional<std::string> ReadResource(const std::string& path, std::string& file) {
  // Bytes held in memory win over a file of the same path. They haven't been through
  // ReadPictureBytes, so the PNG check is made here.
  if (const std::string* held = engine::Resources::PictureBytes(path)) {
    file = "(in memory) " + path;
    if (LooksLikePng(*held)) {
      if (const std::string damage = CheckPng(*held); !damage.empty()) {
        if (FirstReport(path)) engine::Debug::LogError("picture " + file + " is damaged: " + damage + ": it draws nothing");
        return std::nullopt;
      }
    }
    return *held;
  }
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
  // The stream reads straight from `bytes`, which must live until decoding ends; the final 1
  // closes the stream.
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
  // RGBA32 puts red first in memory on any byte order, so pixel x starts at byte 4 * x, and a byte
  // of 51 becomes 0.2.
  const auto* px = static_cast<const Uint8*>(rgba->pixels);
  for (int x = 0; x < width; ++x)
    row.push_back({px[4 * x] / 255.f, px[4 * x + 1] / 255.f, px[4 * x + 2] / 255.f, px[4 * x + 3] / 255.f});
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return row;
}

SDL_Surface* TextureCache::Decode(const std::string& path, std::string& file) {
  if (ahead_) {
    ahead_->Note(path);
    // A picture put in memory stands in for its file, so the file decoded ahead is not it.
    if (!engine::Resources::PictureBytes(path)) {
      if (SDL_Surface* decoded = ahead_->Take(path, file)) return decoded;
    }
  }
  const auto bytes = ReadResource(path, file);
  if (!bytes) return nullptr;
  SDL_Surface* picture = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (!picture && FirstReport(path))
    engine::Debug::LogError("picture " + file + " is unreadable: " + IMG_GetError() + ": it draws nothing");
  return picture;
}

SDL_Surface* TextureCache::LoadSurface(const std::string& path, int& width, int& height, std::string* from) {
  std::string file;
  SDL_Surface* picture = Decode(path, file);
  if (!picture) return nullptr;
  // Taken before any scaling, so a 4096x1024 picture reports that size although its surface
  // becomes 2048x512.
  width = picture->w;
  height = picture->h;
  if (from) *from = file;
  if (std::max(width, height) > maxSide_) {
    SDL_Surface* fitted = FitInside(picture, maxSide_);
    if (FirstReport(path)) {
      engine::Debug::LogWarning("picture \"" + path + "\" is " + std::to_string(width) + "x" + std::to_string(height) +
                                ", more than " + std::to_string(maxSide_) + " pixels a side: " +
                                (fitted ? "drawn from a copy scaled down to fit" : "it draws nothing"));
    }
    SDL_FreeSurface(picture);
    picture = fitted;
  }
  return picture;
}

std::optional<TextureCache::Texture> TextureCache::Load(const std::string& path) {
  int width = 0, height = 0;
  std::string file;
  SDL_Surface* picture = LoadSurface(path, width, height, &file);
  if (!picture) return std::nullopt;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture);
  // The texture has its own copy of the pixels, so the surface is freed whether or not creation
  // worked.
  SDL_FreeSurface(picture);
  if (!texture) {
    if (FirstReport(path)) engine::Debug::LogError("picture " + file + " gives no texture: " + SDL_GetError());
    return std::nullopt;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return Texture{texture, width, height};
}

}  // namespace backend::sdl
