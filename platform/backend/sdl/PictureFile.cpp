#include "platform/backend/sdl/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

namespace backend::sdl {

static_assert(sizeof(Rgba) == 4, "Picture pixels are handed to SDL as RGBA32");

std::optional<Picture> ReadPicture(const std::string& path, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = "cannot read picture " + path + ": " + IMG_GetError();
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = "cannot convert picture " + path + ": " + SDL_GetError();
    return std::nullopt;
  }
  Picture out(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row) {
    std::memcpy(&out.pixels[static_cast<size_t>(row) * out.width], static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch,
                static_cast<size_t>(out.width) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    error = "cannot write " + path + ": the picture is empty or its size does not match its pixels";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(picture.pixels.data()), picture.width,
                                                            picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("cannot wrap the picture: ") + SDL_GetError();
    return false;
  }
  const std::string partial = path + ".part";
  const bool saved = IMG_SavePNG(surface, partial.c_str()) == 0;
  SDL_FreeSurface(surface);
  std::error_code ec;
  if (saved) std::filesystem::rename(partial, path, ec);
  if (!saved || ec) {
    error = "cannot write " + path + ": " + (saved ? ec.message() : std::string(IMG_GetError()));
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace backend::sdl
